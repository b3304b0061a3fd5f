vs.1.1
; per-vertex diffuse lighting
m4x4 oPos, v0, c1
m3x3 r0, v1, c12
dp3 r0.w, r0, r0
rsq r0.w, r0.w
mul r0.xyz, r0, r0.w
dp3 r1.x, r0, c16
dp3 r1.y, r0, c17
dp3 r1.z, r0, c18
dp3 r1.w, r0, c19
max r1, r1, c0.x
mul r1.x, r1.x, c20.w
mul r1.y, r1.y, c21.w
mul r1.z, r1.z, c22.w
mul r1.w, r1.w, c23.w
mul r2, c20, r1.x
mad r2, c21, r1.y, r2
mad r2, c22, r1.z, r2
mad r2, c23, r1.w, r2
mul r2, r2, v2
mul r2, r2, c25
add oD0, r2, c24
mov oT0.xy, v3
