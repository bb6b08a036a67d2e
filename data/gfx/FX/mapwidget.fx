# The map widget: its target, the region's cells, drawn over the widget's
# quad and magnified about the middle by Zoom.
parameters = {
	WorldViewProjectionMatrix = float4x4
	tex0 = texture
	Zoom = float
}
technique = {
	name = "MapWidget"
	pass = {
		vertex_file = "mapwidget.vert"
		fragment_file = "mapwidget.frag"
		ALPHABLENDENABLE = yes
		SRCBLEND = ONE
		DESTBLEND = ZERO
		ZENABLE = no
		CULLMODE = NONE
	}
}
