{"properties": {"_MainTex": "Texture"}}
