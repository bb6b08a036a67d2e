# The unit models of the map: a morph animation's frame lit by the map's
# light (its direction, colour and ambient) with a highlight towards the
# camera. "spec" draws the texture; "spec_color" tints it by the owner's
# three colours where the colour mask (tex1) says: its red, green and blue
# are the shares of Color1, Color2 and Color3 (no mask: Masked is 0).
parameters = {
	WorldMatrix = float4x4
	WorldViewMatrix = float4x4
	WorldViewProjectionMatrix = float4x4
	LightDirection = float4
	LightColor = float4
	LightAmbient = float4
	CameraPosition = float4
	tex0 = texture
	tex1 = texture
	Color1 = float4
	Color2 = float4
	Color3 = float4
	Masked = float
}
technique = {
	name = "spec"
	pass = {
		vertex_file = "specular.vert"
		fragment_file = "specular.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "spec_color"
	pass = {
		vertex_file = "specular.vert"
		fragment_file = "specular_color.frag"
		CULLMODE = NONE
	}
}
