# The waving flags: the cloth shows the country's cell of the flag atlas
# (FlagCoords: the atlas's columns and rows, then the cell's top-left u and
# v) and ripples from AnimationState, more towards the free end: the vertex
# colour's blue carries the share of the swing (0 at the pole, 1 at the end).
parameters = {
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	FlagCoords = float4
	AnimationState = float
	tex0 = texture
}
technique = {
	name = "tec0"
	pass = {
		vertex_file = "Rippleflag.vert"
		fragment_file = "Rippleflag.frag"
		ALPHABLENDENABLE = no
		CULLMODE = NONE
	}
}
