vs.1.1
dp4 oPos.x, v0, c1
dp4 oPos.y, v0, c2
dp4 oPos.z, v0, c3
dp4 oPos.w, v0, c4
m3x3 r3, v4, c12             // t
m3x3 r4, v5, c12             // b
m3x3 r5, v6, c12             // m
dp3 r6.x, r3, -c16
dp3 r6.y, r4, -c16
dp3 r6.z, r5, -c16
dp3 r6.w, r6, r6
rsq r6.w, r6.w
mul r6.xyz, r6, r6.w
add r6.xyz, r6, c0.y
mul r6.xyz, r6, c0.z
mul r6.xyz, r6, c27.x
add oD0.xyz, r6, c27.y
m3x3 r0, v1, c12
dp3 r1.x, r0, c16
max r1, r1, c0.x
add oD0.w, c0.y, -r1.x
mul oD1, c20, r1.x
mov oT0.xy, v3
mov oT1.xy, v3
