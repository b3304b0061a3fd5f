vs.1.0
def c90, 0, 1, 0.5, 2
mov a0.x, v2.x
m4x4 r0, v0, c[a0.x + 32]
m4x3 r1.xyz, v0, c[ 4 + a0.x ]
m3x4 r2, v1, c12
m3x2 r3.xy, v1, c12
m4x4 oPos, r0, c1
rcp r4.x, r0.w
rsq r4.y, r0.w
min r5, r1, c0
max r5, r5, -c0.wzyx
slt r6, r5, r1
sge r7, r5, r1
exp r8, r0.w
log r8.x, r0.w
expp r9, r0.y
logp r9.x, r0.y
lit r10, r9
dst r11, r10, r9
frc r11.xy, r10
sub oD1, r11, r10
mov oFog.x, r9.w
mov oPts.x, c90.y
mov oT7, v15
nop
