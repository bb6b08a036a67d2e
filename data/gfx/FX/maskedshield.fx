# The interface's shields: the country's cell of the flag atlas (tex0, placed
# by FlagCoords: the atlas's columns and rows, then the cell's top-left u and
# v) cut to the mask picture's alpha (tex1), plain, lighter under the
# pointer, darker pressed and grey disabled.
parameters = {
	WorldViewProjectionMatrix = float4x4
	tex0 = texture
	tex1 = texture
	FlagCoords = float4
}
technique = {
	name = "tec0"
	pass = {
		vertex_file = "maskedshield.vert"
		fragment_file = "maskedshield.frag"
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
		ZENABLE = no
		CULLMODE = NONE
	}
}
technique = {
	name = "over"
	pass = {
		vertex_file = "maskedshield.vert"
		fragment_file = "maskedshield_over.frag"
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
		ZENABLE = no
		CULLMODE = NONE
	}
}
technique = {
	name = "down"
	pass = {
		vertex_file = "maskedshield.vert"
		fragment_file = "maskedshield_down.frag"
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
		ZENABLE = no
		CULLMODE = NONE
	}
}
technique = {
	name = "disable"
	pass = {
		vertex_file = "maskedshield.vert"
		fragment_file = "maskedshield_disable.frag"
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
		ZENABLE = no
		CULLMODE = NONE
	}
}
