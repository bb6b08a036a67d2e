# The static meshes: a model's material part lit by the scene's first light
# (its direction, colour and ambient) plus the object's high ambient colour,
# its texture times the material's diffuse colour, all times the object's
# blend colour. Every parameter the engine hands a mesh part is declared.
# "Lit" is the first (the parts' own) technique; "NormalMap" shows tex1, the
# part's normal map, as it is.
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
	name = "Lit"
	pass = {
		vertex_file = "mesh.vert"
		fragment_file = "mesh_lit.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "NormalMap"
	pass = {
		vertex_file = "mesh.vert"
		fragment = "
#version 330 core
in vec2 vCoord;
uniform sampler2D tex1;
out vec4 Colour;
void main() { Colour = vec4(texture(tex1, vCoord).rgb, 1.0); }
"
		CULLMODE = NONE
	}
}
