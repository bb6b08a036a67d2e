# Skinned models: each vertex moved by up to four bones of its bone
# combination (Bone0 to Bone3, weighted by the vertex's packed weights), or
# by WorldMatrix when BoneCount is 0 (static meshes and vertices skinned
# before the draw). Lit from LightDirection on both sides; the texture tex0,
# or the material's colour when Textured is 0.
parameters = {
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	Bone0 = float4x4
	Bone1 = float4x4
	Bone2 = float4x4
	Bone3 = float4x4
	BoneCount = float
	LightDirection = float4
	MaterialDiffuse = float4
	Textured = float
	tex0 = texture
}
technique = {
	name = "Skinned"
	pass = {
		vertex_file = "skinned.vert"
		fragment_file = "skinned.frag"
		CULLMODE = NONE
	}
}
