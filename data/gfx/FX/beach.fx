# The beaches: strips of quads just above the sea along the coasts, in their
# block's frame (WorldMatrix the camera-relative place, AbsoluteWorldMatrix
# the fixed one). The shore picture (tex0) gives the sand's colour, the shore
# alpha picture (tex1) how it fades into the water; vTime moves the wet edge.
# tex3 (the border texture) is set for effects that want it.
parameters = {
	WorldMatrix = float4x4
	AbsoluteWorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	tex0 = texture
	tex1 = texture
	tex3 = texture
	vTime = float
}
technique = {
	name = "BeachShader"
	pass = {
		vertex_file = "beach.vert"
		fragment_file = "beach.frag"
		CULLMODE = NONE
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
	}
}
