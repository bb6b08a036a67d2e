# The flare types' points: each point a square of the picture in tex0 (the
# device's points carry no picture coordinates of their own). Blending and
# the point size are set by the type before it draws.
parameters = {
	WorldViewProjectionMatrix = float4x4
	tex0 = texture
}
technique = {
	name = "tec0"
	pass = {
		vertex_file = "flare.vert"
		fragment_file = "flare.frag"
		CULLMODE = NONE
	}
}
