# The city view's objects: a model's material colour lit by the scene's first
# light, fading into the sky's colour (221, 238, 255) from FogStart to FogEnd
# along the view's depth. "NoGlow" is an object as it stands, "TGlowAndTexture"
# the same brightened while the pointer rests on it, and "NoLighting" the
# colour alone (the sky). Every parameter the engine hands a mesh part is
# declared.
parameters = {
	CameraPosition = float4
	LightDirection = float4
	LightColor = float4
	LightAmbient = float4
	FogStart = float
	FogEnd = float
	HighAmbient = float4
	Ambient = float4
	Specular = float4
	Diffuse = float4
	Emissive = float4
	Power = float
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	WorldViewProjectionMatrix = float4x4
	WorldViewMatrix = float4x4
	tex0 = texture
	tex1 = texture
	tex2 = texture
	tex3 = texture
	BlendColor = float4
}
technique = {
	name = "NoGlow"
	pass = {
		vertex_file = "highlight.vert"
		fragment_file = "highlight_lit.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "TGlowAndTexture"
	pass = {
		vertex_file = "highlight.vert"
		fragment_file = "highlight_glow.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "NoLighting"
	pass = {
		vertex_file = "highlight.vert"
		fragment_file = "highlight_unlit.frag"
		CULLMODE = NONE
	}
}
