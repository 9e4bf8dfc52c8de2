{"properties": {}}
