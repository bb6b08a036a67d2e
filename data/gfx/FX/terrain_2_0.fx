# The map's ground. The land's vertices carry the province id's texel of the
# 256 x 16 views textures as their second coordinates (column id mod 256,
# row id div 256, sampled at the texel's centre).
#
# "TerrainShader_Graphical": the terrain's texture (tex1), repeated over the
# map, tinted by the colour map (tex4, which spans the whole map: MapWidth x
# MapHeight pixels fill ColorMapWidth x ColorMapHeight texels of a texture of
# ColorMapTextureWidth x ColorMapTextureHeight) and lit by the sun's
# direction. "TerrainShader_General": the province's first colour (tex2),
# unlit, with stripes (where stripes.dds, tex1, is opaque) of its second
# colour (tex3). "TerrainShader_Border": the border texture (tex4, one texel
# per map pixel: blue the province edges x 16, green the shade, red the
# country edges x 16, alpha the diagonal x 16) decoded into the province
# (tex5), country (tex6) and diagonal (tex1) border pictures, blended by
# their alpha. The terrain objects and the trees cut out where their picture
# is clear.
parameters = {
	tex0 = texture
	tex1 = texture
	tex2 = texture
	tex3 = texture
	tex4 = texture
	tex5 = texture
	tex6 = texture
	tex7 = texture
	WorldViewProjectionMatrix = float4x4
	WorldMatrix = float4x4
	AbsoluteWorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	LightDirection = float4
	ColorMapHeight = float
	ColorMapWidth = float
	ColorMapTextureHeight = float
	ColorMapTextureWidth = float
	MapWidth = float
	MapHeight = float
	BorderWidth = float
	BorderHeight = float
	vAlpha = float
}
technique = {
	name = "TerrainShader_Graphical"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "terrain.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "TerrainShader_General"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "general.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "TerrainShader_Border"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "border.frag"
		CULLMODE = NONE
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
	}
}
technique = {
	name = "BeachShader_Graphical"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "terrain.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "BeachShader_General"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "general.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "PTIShader"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "cutout.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "TreeShader"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "cutout.frag"
		CULLMODE = NONE
	}
}
