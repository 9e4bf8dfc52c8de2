{"properties": {"_Color": {"type": "Color", "default": [1, 1, 1, 1]}, "Tiling": "Texture"}}
