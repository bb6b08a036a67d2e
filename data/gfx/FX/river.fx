# The rivers: a ribbon a river at a time, its positions in map pixels moved
# by WorldMatrix (less the camera) into the camera's frame. The body picture
# (tex0) read across the ribbon by the first coordinate of TEXCOORD1 and along
# it by the second gives the water's colour and its soft banks; the movement
# picture (tex1), drawn downstream with vTime, ripples it. tex2 (the border
# texture), tex3 (the sea's colour map) and AbsoluteWorldMatrix are set for
# effects that want them.
parameters = {
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	AbsoluteWorldMatrix = float4x4
	tex0 = texture
	tex1 = texture
	tex2 = texture
	tex3 = texture
	vTime = float
}
technique = {
	name = "RiverShader"
	pass = {
		vertex_file = "river.vert"
		fragment_file = "river.frag"
		CULLMODE = NONE
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
	}
}
