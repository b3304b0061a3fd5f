# 1 "light.vsh"
vs.1.1
#line 40 "light.vsh"
mov oPos, v0
