# The progress bars' effect: the bar's first colour up to the fill
# (CurrentState, 0 to 1) along its first texture coordinate, the second
# colour beyond it. The 2D and 3D bars share it; the 3D bar's frame is the
# same quad drawn with both colours black.
parameters = {
	WorldViewProjectionMatrix = float4x4
	CurrentState = float
	vFirstColor = float4
	vSecondColor = float4
}
technique = {
	name = "tec0"
	pass = {
		vertex_file = "progressbar.vert"
		fragment_file = "progressbar.frag"
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
		CULLMODE = NONE
	}
}
