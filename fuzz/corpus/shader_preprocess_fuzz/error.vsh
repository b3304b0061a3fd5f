vs.1.1
#error not a shader
