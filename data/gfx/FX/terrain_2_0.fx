# The map's ground: the terrain's texture (tex0) tinted by the colour map
# (tex1), which spans the whole map (MapWidth x MapHeight pixels; the map
# fills ColorMapWidth x ColorMapHeight texels of a texture of
# ColorMapTextureWidth x ColorMapTextureHeight), and lit by the sun's
# direction. The borders are drawn from their texture's alpha (tex0); the
# terrain objects and the trees cut out where their picture is clear.
parameters = {
	tex0 = texture
	tex1 = texture
	tex2 = texture
	tex3 = texture
	WorldViewProjectionMatrix = float4x4
	WorldMatrix = float4x4
	ViewMatrix = float4x4
	ProjectionMatrix = float4x4
	LightDirection = float4
	ColorMapHeight = float
	ColorMapWidth = float
	ColorMapTextureHeight = float
	ColorMapTextureWidth = float
	MapWidth = float
	MapHeight = float
	BorderWidth = float
	BorderHeight = float
}
technique = {
	name = "TerrainShader_Graphical"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "terrain.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "TerrainShader_General"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "terrain.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "TerrainShader_Border"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "border.frag"
		CULLMODE = NONE
		ALPHABLENDENABLE = yes
		SRCBLEND = SRCALPHA
		DESTBLEND = INVSRCALPHA
	}
}
technique = {
	name = "BeachShader_Graphical"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "terrain.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "BeachShader_General"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "terrain.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "PTIShader"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "cutout.frag"
		CULLMODE = NONE
	}
}
technique = {
	name = "TreeShader"
	pass = {
		vertex_file = "terrain.vert"
		fragment_file = "cutout.frag"
		CULLMODE = NONE
	}
}
