# The water piece: its texture (tex0) shaded by the bump texture (tex1), whose
# middle grey leaves the texture as it is.
parameters = {
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	WorldViewProjectionMatrix = float4x4
	tex0 = texture
	tex1 = texture
}
technique = {
	name = "Water"
	pass = {
		vertex_file = "water.vert"
		fragment_file = "water.frag"
		CULLMODE = NONE
	}
}
