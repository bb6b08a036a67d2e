# The borders' overlay: a flat quad just over the sea's surface across the
# map's part in view, with the border texture (tex0, one texel per map pixel:
# blue the province edges x 16, green the shade, red the country edges x 16,
# alpha the diagonal x 16) decoded into the lines of the province border
# picture (tex1) and the diagonal picture (tex3), tinted by the sea's colour
# map (tex4), over a darkening of undiscovered and fogged pixels.
parameters = {
	tex0 = texture
	tex1 = texture
	tex2 = texture
	tex3 = texture
	tex4 = texture
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	MapWidth = float
	MapHeight = float
	BorderTextureWidth = float
	BorderTextureHeight = float
	ColorMapHeight = float
	ColorMapWidth = float
}
technique = {
	name = "ProvinceBorderShader"
	pass = {
		vertex_file = "borders.vert"
		fragment_file = "borders.frag"
		CULLMODE = NONE
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
	}
}
