# The movement arrows: a ribbon through the route, coloured by how far the
# move has gone. Each vertex colour carries a stripe counter in its low 24
# bits (blue the lowest byte); the vertices whose counter / 256 lies below
# CurrentState show the first colour, the rest the second. The vertex alpha
# fades the ribbon's start; tex0 (the body or the head picture) shapes it.
parameters = {
	WorldViewProjectionMatrix = float4x4
	CurrentState = float
	vFirstColor = float4
	vSecondColor = float4
	tex0 = texture
}
technique = {
	name = "tec0"
	pass = {
		vertex_file = "arrow.vert"
		fragment_file = "arrow.frag"
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
		CULLMODE = NONE
	}
}
