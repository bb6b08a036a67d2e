# The map's models (the terrain's objects): the object's texture (tex0)
# lit by the sun's direction, cut out where the texture is clear.
parameters = {
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	WorldViewProjectionMatrix = float4x4
	LightDirection = float4
	tex0 = texture
}
technique = {
	name = "MapObjectShader"
	pass = {
		vertex_file = "mesh.vert"
		fragment_file = "cutout.frag"
		CULLMODE = NONE
	}
}
