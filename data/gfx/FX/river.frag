#version 330 core
// The water of a river: the body picture across the ribbon (its alpha the
// soft banks), rippled by the movement picture drawn downstream with the time.
in vec2 vSegment;
in vec2 vRiver;
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform float vTime;
out vec4 Colour;
void main() {
    vec4 body = texture(tex0, vRiver);
    float ripple = texture(tex1, vec2(vRiver.x, vRiver.y * 0.5 - vTime * 0.25)).r;
    Colour = vec4(body.rgb * (0.8 + 0.4 * ripple), body.a);
}
