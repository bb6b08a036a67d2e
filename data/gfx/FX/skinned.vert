#version 330 core
// The skinned effect's vertex stage: the engine's matrices, row vectors as
// uploaded, read as column-major so they apply from the left. The diffuse
// field carries the weights of the combination's bones (red first).
layout(location = 0) in vec3 Position;
layout(location = 1) in vec3 Normal;
layout(location = 2) in vec4 Diffuse;
layout(location = 3) in vec2 TexCoord0;
uniform mat4 WorldMatrix;
uniform mat4 ViewMatrix;
uniform mat4 ProjectionMatrix;
uniform mat4 Bone0;
uniform mat4 Bone1;
uniform mat4 Bone2;
uniform mat4 Bone3;
uniform float BoneCount;
out vec2 Coord;
out vec3 WorldNormal;
void main() {
    vec4 position = vec4(Position, 1.0);
    vec4 normal = vec4(Normal, 0.0);
    float total = Diffuse.x + Diffuse.y + Diffuse.z + Diffuse.w;
    vec4 world;
    if (BoneCount > 0.5 && total > 0.001) {
        vec4 w = Diffuse / total;
        world = w.x * (Bone0 * position) + w.y * (Bone1 * position) + w.z * (Bone2 * position) +
                w.w * (Bone3 * position);
        normal = w.x * (Bone0 * normal) + w.y * (Bone1 * normal) + w.z * (Bone2 * normal) + w.w * (Bone3 * normal);
    } else {
        world = WorldMatrix * position;
        normal = WorldMatrix * normal;
    }
    gl_Position = ProjectionMatrix * ViewMatrix * world;
    Coord = TexCoord0;
    WorldNormal = normal.xyz;
}
