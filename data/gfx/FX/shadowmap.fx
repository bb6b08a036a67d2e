# The shadow map: casters drawn from the light into the shadow texture
# (cleared white, the casters grey), and receivers drawn a second time with
# the texture projected onto them. The receivers' pass is blended ZERO /
# INVSRCCOLOR by the graphics, so it writes the darkening (one minus the
# map) and the frame is multiplied by the map.
parameters = {
	ProjectionMatrix = float4x4
	WorldViewMatrix = float4x4
	ViewToLightProjectionMatrix = float4x4
	ShadowTexture = texture
}
technique = {
	name = "RenderShadow"
	pass = {
		vertex_file = "shadowmap_cast.vert"
		fragment = "
#version 330 core
out vec4 Colour;
void main() { Colour = vec4(0.5, 0.5, 0.5, 1.0); }
"
		CULLMODE = NONE
	}
}
technique = {
	name = "RenderShadowToScene"
	pass = {
		vertex_file = "shadowmap_receive.vert"
		fragment_file = "shadowmap_receive.frag"
		CULLMODE = NONE
		ZENABLE = no
	}
}
