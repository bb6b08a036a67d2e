# The button states: a sprite's picture drawn up, under the pointer, pressed or
# disabled, each look its own (plain, lighter, darker, grey). The frame of a
# picture of several frames side by side is chosen by vXOffset.
# A quoted text keeps at most 255 characters: each fragment stays shorter.
parameters = {
	WorldViewProjectionMatrix = float4x4
	tex0 = texture
	vXOffset = float
	Color = float4
}
technique = {
	name = "up"
	pass = {
		vertex_file = "buttonstate.vert"
		fragment = "
#version 330 core
in vec2 Coord;
uniform sampler2D tex0;
uniform vec4 Color;
out vec4 Colour;
void main() {
    vec4 texel = texture(tex0, Coord);
    Colour = texel * Color;
}
"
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
		vertex_file = "buttonstate.vert"
		fragment = "
#version 330 core
in vec2 Coord;
uniform sampler2D tex0;
uniform vec4 Color;
out vec4 Colour;
void main() {
    vec4 texel = texture(tex0, Coord);
    Colour = vec4(min(texel.rgb * 1.25 + vec3(0.15), vec3(1.0)), texel.a) * Color;
}
"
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
		vertex_file = "buttonstate.vert"
		fragment = "
#version 330 core
in vec2 Coord;
uniform sampler2D tex0;
uniform vec4 Color;
out vec4 Colour;
void main() {
    vec4 texel = texture(tex0, Coord);
    Colour = vec4(texel.rgb * 0.6, texel.a) * Color;
}
"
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
		vertex_file = "buttonstate.vert"
		fragment = "
#version 330 core
in vec2 Coord;
uniform sampler2D tex0;
uniform vec4 Color;
out vec4 Colour;
void main() {
    vec4 t = texture(tex0, Coord);
    Colour = vec4(vec3(dot(t.rgb, vec3(0.3, 0.59, 0.11)) * 0.5), t.a) * Color;
}
"
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
		ZENABLE = no
		CULLMODE = NONE
	}
}
