# The sample effect: a position through the camera's matrices, drawn in one
# of two plain colours by its two techniques.
parameters = {
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	WorldMatrix = float4x4
}
technique = {
	name = "Red"
	pass = {
		vertex_file = "test.vert"
		fragment = "
#version 330 core
out vec4 Colour;
void main() { Colour = vec4(1.0, 0.0, 0.0, 1.0); }
"
		CULLMODE = NONE
		ZENABLE = no
	}
}
technique = {
	name = "Blue"
	pass = {
		vertex_file = "test.vert"
		fragment = "
#version 330 core
out vec4 Colour;
void main() { Colour = vec4(0.0, 0.0, 1.0, 1.0); }
"
		CULLMODE = NONE
		ZENABLE = no
	}
}
