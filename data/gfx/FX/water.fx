# The water. "Water" (first, so an object that picks no technique gets it):
# a piece's texture (tex0) shaded by the bump texture (tex1), whose middle
# grey leaves the texture as it is.
#
# The map's sea, drawn a block at a time as one quad whose first coordinates
# repeat the tiles four times across and whose second are the map pixels
# under it: "WaterShader_2_0" colours it from the sea's colour map (tex3,
# MapWidth x MapHeight pixels filling ColorMapWidth x ColorMapHeight texels of
# a texture of ColorMapTextureWidth x ColorMapTextureHeight) and the water
# tile (tex4), moves two layers of soft waves (tex1) and a fine noise (tex0)
# with Time, and lights them from LightDirection with a glint towards
# CameraPosition (both in the block's space); "WaterShader_1_1", the plain
# water, keeps the colour map and one still layer of waves. Both are as
# opaque as vAlpha.
parameters = {
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	WorldViewProjectionMatrix = float4x4
	tex0 = texture
	tex1 = texture
	tex2 = texture
	tex3 = texture
	tex4 = texture
	Time = float
	vAlpha = float
	CameraPosition = float4
	LightPosition = float4
	LightDirection = float4
	MapWidth = float
	MapHeight = float
	BorderWidth = float
	BorderHeight = float
	ColorMapHeight = float
	ColorMapWidth = float
	ColorMapTextureHeight = float
	ColorMapTextureWidth = float
}
technique = {
	name = "Water"
	pass = {
		vertex_file = "water.vert"
		fragment_file = "water.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "WaterShader_2_0"
	pass = {
		vertex_file = "sea.vert"
		fragment_file = "sea.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "WaterShader_1_1"
	pass = {
		vertex_file = "sea.vert"
		fragment_file = "sea_plain.frag"
		CULLMODE = NONE
	}
}
