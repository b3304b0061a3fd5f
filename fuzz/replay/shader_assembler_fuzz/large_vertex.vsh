vs.1.1
m4x4 oPos, v12, c6
add r8.xy, r5, c74.w
mov r8, v6
; comment 6
// another comment
dp4 oPos.x, v1, c74
; comment 0
mad r4, v13.x, c[a0.x + 69], r2.xyz
add r9.xy, r8, c87.w
mad r1, v6.x, c[a0.x + 12], r5.xyz
// another comment
rsq r3.w, r10.x
; comment 5
m4x4 oPos, v7, c89
dp4 oPos.x, v9, c63
m4x4 oPos, v14, c77
add r1.xy, r2, c43.w
mad r7, v13.x, c[a0.x + 85], r0.xyz
add r8.xy, r5, c88.w
m4x4 oPos, v15, c58
add r1.xy, r7, c89.w
add r0.xy, r10, c73.w

mov r7, v11
add r7.xy, r3, c36.w
mad r11, v7.x, c[a0.x + 50], r6.xyz

// another comment
mul r11.w, -r5.z, c87
; comment 3
mad r3, v7.x, c[a0.x + 62], r0.xyz
rsq r2.w, r4.x
mad r6, v11.x, c[a0.x + 72], r9.xyz
m4x4 oPos, v1, c87
// another comment
add r7.xy, r0, c24.w
add r3.xy, r2, c14.w
m4x4 oPos, v1, c0
rsq r2.w, r5.x
mov r1, v6
mad r10, v8.x, c[a0.x + 77], r5.xyz
m4x4 oPos, v3, c62

mad r1, v10.x, c[a0.x + 33], r11.xyz

dp4 oPos.x, v11, c88
// another comment
mul r8.w, -r2.z, c45
dp4 oPos.x, v10, c28
rsq r3.w, r6.x
dp4 oPos.x, v15, c3
mov r4, v15
rsq r5.w, r11.x
m4x4 oPos, v7, c29

rsq r9.w, r7.x
m4x4 oPos, v2, c15
; comment 11
; comment 10

mad r2, v0.x, c[a0.x + 75], r2.xyz


// another comment
add r8.xy, r6, c24.w
dp4 oPos.x, v8, c37
// another comment
; comment 2

// another comment
rsq r0.w, r2.x

m4x4 oPos, v15, c71
mov r3, v6
add r8.xy, r8, c3.w
add r7.xy, r9, c64.w
rsq r8.w, r11.x

// another comment
; comment 1
add r10.xy, r6, c9.w
dp4 oPos.x, v9, c19
m4x4 oPos, v8, c59
dp4 oPos.x, v3, c62
mad r10, v7.x, c[a0.x + 55], r2.xyz
// another comment
m4x4 oPos, v2, c46
mov r5, v14
; comment 5
add r3.xy, r1, c33.w
mul r0.w, -r4.z, c16
; comment 10
// another comment
add r4.xy, r11, c23.w
; comment 1
add r4.xy, r9, c28.w
add r4.xy, r7, c1.w
m4x4 oPos, v13, c79
mad r0, v7.x, c[a0.x + 20], r1.xyz
mul r0.w, -r3.z, c39
mul r8.w, -r4.z, c57
// another comment
mov r4, v1
// another comment
dp4 oPos.x, v3, c83
; comment 10
// another comment
dp4 oPos.x, v4, c44
mov r2, v0
mul r6.w, -r0.z, c10
; comment 8
mul r0.w, -r2.z, c20
mul r7.w, -r4.z, c46
m4x4 oPos, v10, c4
mul r3.w, -r2.z, c0
m4x4 oPos, v2, c35
// another comment
mov r1, v8
; comment 9
mul r4.w, -r1.z, c74
// another comment
mad r4, v4.x, c[a0.x + 65], r0.xyz
; comment 11
rsq r0.w, r1.x
mov r2, v11

// another comment
mov r7, v2
// another comment
mul r1.w, -r3.z, c26
dp4 oPos.x, v14, c48
add r7.xy, r0, c78.w
dp4 oPos.x, v4, c32
mul r9.w, -r0.z, c61
mov r7, v8
dp4 oPos.x, v15, c66
mul r7.w, -r7.z, c15
// another comment
mov r4, v14

add r9.xy, r2, c67.w
mul r5.w, -r9.z, c80
// another comment
dp4 oPos.x, v15, c3
mad r0, v15.x, c[a0.x + 57], r10.xyz
; comment 4
; comment 5
m4x4 oPos, v12, c25
mov r11, v9
add r6.xy, r9, c9.w
m4x4 oPos, v8, c35
add r0.xy, r10, c19.w
dp4 oPos.x, v13, c40
dp4 oPos.x, v13, c80
; comment 8
mov r11, v13
mad r10, v9.x, c[a0.x + 6], r7.xyz
// another comment
m4x4 oPos, v9, c83
mul r6.w, -r4.z, c61
// another comment
mad r1, v6.x, c[a0.x + 63], r8.xyz
// another comment
; comment 2
mad r5, v2.x, c[a0.x + 30], r5.xyz
m4x4 oPos, v6, c52
; comment 6
m4x4 oPos, v15, c73
m4x4 oPos, v6, c34
dp4 oPos.x, v12, c57
; comment 4
; comment 11
mov r1, v12

mad r8, v3.x, c[a0.x + 89], r11.xyz

dp4 oPos.x, v1, c38
mad r10, v8.x, c[a0.x + 81], r8.xyz
; comment 11
mul r8.w, -r6.z, c33
dp4 oPos.x, v0, c68
mul r7.w, -r5.z, c82
dp4 oPos.x, v7, c31
mov r6, v9
dp4 oPos.x, v13, c32
dp4 oPos.x, v13, c29

m4x4 oPos, v12, c0
mul r11.w, -r3.z, c63
dp4 oPos.x, v6, c59
dp4 oPos.x, v9, c79

; comment 10
; comment 0
mad r6, v1.x, c[a0.x + 7], r11.xyz
mad r6, v14.x, c[a0.x + 40], r11.xyz
add r1.xy, r5, c24.w
mad r10, v14.x, c[a0.x + 39], r0.xyz
; comment 5
add r0.xy, r4, c10.w
m4x4 oPos, v3, c26
; comment 5
mov r11, v15
// another comment

; comment 0
add r0.xy, r3, c8.w
rsq r5.w, r4.x
rsq r0.w, r11.x
m4x4 oPos, v9, c76
add r0.xy, r1, c60.w

mad r7, v5.x, c[a0.x + 38], r0.xyz
mad r9, v7.x, c[a0.x + 40], r5.xyz

; comment 2
mov r7, v10
add r1.xy, r9, c10.w
dp4 oPos.x, v13, c57
mad r3, v4.x, c[a0.x + 58], r6.xyz
rsq r10.w, r11.x
add r4.xy, r4, c72.w
mul r5.w, -r11.z, c33
dp4 oPos.x, v7, c31
dp4 oPos.x, v9, c24
m4x4 oPos, v12, c31
// another comment

dp4 oPos.x, v11, c37
dp4 oPos.x, v1, c76
rsq r3.w, r5.x
mad r7, v8.x, c[a0.x + 0], r10.xyz
add r10.xy, r3, c4.w
m4x4 oPos, v4, c26
mul r0.w, -r0.z, c41
; comment 10
mul r1.w, -r0.z, c63
// another comment
; comment 10
add r10.xy, r6, c89.w
mul r6.w, -r10.z, c39
; comment 0
m4x4 oPos, v13, c46
dp4 oPos.x, v12, c0
; comment 2
; comment 9
mad r0, v1.x, c[a0.x + 18], r8.xyz
; comment 1
mad r2, v11.x, c[a0.x + 20], r4.xyz
// another comment


; comment 1
rsq r6.w, r7.x
rsq r3.w, r6.x
mad r6, v11.x, c[a0.x + 19], r1.xyz
dp4 oPos.x, v6, c71
mov r10, v10
rsq r7.w, r10.x
mul r9.w, -r6.z, c49
m4x4 oPos, v14, c2
mov r9, v15

; comment 1
; comment 5
// another comment
mad r1, v10.x, c[a0.x + 65], r11.xyz
add r0.xy, r10, c17.w
mov r1, v3

add r5.xy, r2, c41.w
rsq r4.w, r2.x
// another comment
rsq r8.w, r5.x
mov r3, v5
mul r10.w, -r6.z, c21
mul r1.w, -r10.z, c46

; comment 11
m4x4 oPos, v4, c42
add r7.xy, r2, c78.w
mov r4, v8
rsq r10.w, r11.x
mov r3, v4
; comment 6

mov r9, v11
// another comment
mul r9.w, -r3.z, c46
rsq r7.w, r2.x
dp4 oPos.x, v4, c12
add r10.xy, r10, c34.w
; comment 4
// another comment

mov r8, v0
dp4 oPos.x, v1, c1
rsq r8.w, r2.x
dp4 oPos.x, v13, c22
// another comment
mov r11, v15
mov r6, v13
add r11.xy, r2, c28.w
add r4.xy, r10, c4.w
add r5.xy, r11, c6.w
mul r10.w, -r10.z, c66
mul r4.w, -r1.z, c64
mov r2, v8
mad r11, v10.x, c[a0.x + 49], r3.xyz
m4x4 oPos, v7, c80
// another comment
mov r0, v13
rsq r4.w, r6.x
rsq r1.w, r2.x
mov r1, v3
m4x4 oPos, v0, c5
mad r11, v1.x, c[a0.x + 8], r11.xyz
mov r1, v11
add r11.xy, r1, c31.w
dp4 oPos.x, v3, c4
add r10.xy, r7, c12.w
mad r1, v6.x, c[a0.x + 40], r4.xyz
m4x4 oPos, v8, c44
mul r4.w, -r11.z, c47
m4x4 oPos, v15, c79
mov r6, v0
add r5.xy, r11, c6.w
// another comment
rsq r4.w, r6.x
// another comment
m4x4 oPos, v3, c88
mad r7, v11.x, c[a0.x + 33], r8.xyz
rsq r2.w, r3.x
dp4 oPos.x, v5, c81
add r7.xy, r10, c41.w
m4x4 oPos, v12, c11
; comment 10
mul r4.w, -r8.z, c64
mad r6, v7.x, c[a0.x + 16], r7.xyz
// another comment
m4x4 oPos, v4, c84
// another comment

mad r5, v14.x, c[a0.x + 89], r10.xyz
dp4 oPos.x, v6, c38
rsq r2.w, r3.x
rsq r8.w, r2.x
m4x4 oPos, v8, c13
mad r10, v3.x, c[a0.x + 49], r3.xyz
mad r2, v9.x, c[a0.x + 38], r11.xyz
; comment 4
add r4.xy, r6, c59.w
mov r0, v12
dp4 oPos.x, v9, c2
mad r4, v12.x, c[a0.x + 31], r0.xyz
; comment 11
rsq r3.w, r10.x

add r6.xy, r6, c80.w
mad r4, v13.x, c[a0.x + 58], r7.xyz
mov r9, v13
mad r10, v10.x, c[a0.x + 49], r0.xyz

dp4 oPos.x, v6, c44
add r9.xy, r8, c26.w

// another comment
dp4 oPos.x, v5, c65
add r11.xy, r10, c7.w
mul r4.w, -r6.z, c7
mov r1, v13
m4x4 oPos, v8, c28
mul r11.w, -r8.z, c28
; comment 7
add r10.xy, r7, c82.w
// another comment
; comment 7
mad r7, v11.x, c[a0.x + 34], r3.xyz
; comment 10
mad r7, v0.x, c[a0.x + 35], r11.xyz
m4x4 oPos, v9, c61

mad r4, v12.x, c[a0.x + 10], r0.xyz
rsq r5.w, r8.x
rsq r0.w, r3.x
mul r4.w, -r9.z, c18
dp4 oPos.x, v14, c19
dp4 oPos.x, v5, c88
rsq r1.w, r3.x
dp4 oPos.x, v2, c56
add r8.xy, r4, c53.w
dp4 oPos.x, v15, c71
mov r7, v14

rsq r11.w, r2.x


add r2.xy, r10, c82.w
mov r0, v1
add r8.xy, r7, c18.w
mov r3, v13
m4x4 oPos, v11, c60
// another comment
m4x4 oPos, v8, c6
mul r4.w, -r7.z, c51
m4x4 oPos, v8, c44
dp4 oPos.x, v15, c42
dp4 oPos.x, v9, c75
add r0.xy, r11, c70.w
; comment 8
add r0.xy, r3, c60.w
rsq r10.w, r8.x
rsq r6.w, r10.x
rsq r10.w, r3.x

mad r0, v13.x, c[a0.x + 83], r1.xyz
mov r5, v4
mul r4.w, -r6.z, c4
m4x4 oPos, v13, c82
rsq r0.w, r9.x
mov r1, v13
; comment 7
; comment 9
// another comment
dp4 oPos.x, v0, c0
mov r10, v3
add r2.xy, r0, c35.w
rsq r3.w, r11.x
mov r5, v4
mul r10.w, -r7.z, c85
mul r0.w, -r0.z, c7
mov r10, v2
mul r11.w, -r7.z, c77
mov r5, v11

m4x4 oPos, v5, c53

m4x4 oPos, v8, c79
rsq r5.w, r2.x
mul r9.w, -r3.z, c48
; comment 10

mul r6.w, -r9.z, c5
mul r2.w, -r4.z, c70


mul r9.w, -r10.z, c50

mov r6, v14
// another comment
rsq r8.w, r8.x

dp4 oPos.x, v5, c37
m4x4 oPos, v11, c66
mad r3, v1.x, c[a0.x + 47], r7.xyz
add r5.xy, r1, c19.w
m4x4 oPos, v0, c35
// another comment
dp4 oPos.x, v15, c72
dp4 oPos.x, v8, c12

m4x4 oPos, v5, c10
mov r0, v1

; comment 1
rsq r3.w, r10.x
; comment 2
dp4 oPos.x, v7, c4
mul r5.w, -r8.z, c3
mov r4, v15
mad r5, v0.x, c[a0.x + 86], r3.xyz
mul r9.w, -r10.z, c13

add r5.xy, r6, c21.w


dp4 oPos.x, v11, c17

add r7.xy, r5, c29.w

dp4 oPos.x, v1, c57
// another comment
; comment 6
mul r9.w, -r5.z, c21
mul r7.w, -r5.z, c58

dp4 oPos.x, v15, c15
mul r3.w, -r6.z, c33
dp4 oPos.x, v3, c37
; comment 2
mad r10, v0.x, c[a0.x + 64], r7.xyz
m4x4 oPos, v4, c0
// another comment
mov r6, v6
mad r2, v5.x, c[a0.x + 29], r8.xyz
mad r3, v2.x, c[a0.x + 77], r1.xyz

rsq r10.w, r9.x
dp4 oPos.x, v2, c66
; comment 11
m4x4 oPos, v15, c1
; comment 7
dp4 oPos.x, v11, c20
m4x4 oPos, v0, c66

dp4 oPos.x, v12, c7
mul r1.w, -r7.z, c65
mov r8, v4
add r3.xy, r2, c13.w
mul r4.w, -r0.z, c12
dp4 oPos.x, v0, c81
rsq r7.w, r11.x
add r5.xy, r11, c22.w
mov r4, v3
rsq r8.w, r1.x
add r6.xy, r8, c75.w
dp4 oPos.x, v4, c73

; comment 11
// another comment
m4x4 oPos, v7, c55
rsq r5.w, r8.x
m4x4 oPos, v4, c45
dp4 oPos.x, v0, c13
// another comment
dp4 oPos.x, v0, c17
; comment 6
mov r0, v8
mul r10.w, -r9.z, c12
mul r1.w, -r6.z, c30
mov r4, v3
mad r1, v1.x, c[a0.x + 65], r9.xyz
mul r1.w, -r9.z, c68
mad r7, v3.x, c[a0.x + 16], r8.xyz
mul r6.w, -r4.z, c31
add r11.xy, r7, c78.w
rsq r3.w, r3.x
m4x4 oPos, v9, c61

dp4 oPos.x, v12, c50
mov r5, v5
// another comment
dp4 oPos.x, v1, c20
// another comment
mov r8, v12
add r8.xy, r10, c19.w
; comment 5
dp4 oPos.x, v8, c12

mov r6, v3
rsq r2.w, r4.x
rsq r1.w, r7.x

; comment 8
mov r11, v15
mul r2.w, -r2.z, c55
rsq r6.w, r1.x
m4x4 oPos, v7, c26
; comment 0
rsq r7.w, r8.x
// another comment
; comment 6
rsq r10.w, r7.x
add r8.xy, r1, c52.w
m4x4 oPos, v12, c71
rsq r2.w, r6.x
; comment 7
add r2.xy, r5, c46.w
add r4.xy, r1, c83.w
mul r11.w, -r8.z, c53
mad r8, v9.x, c[a0.x + 26], r8.xyz
// another comment
rsq r9.w, r5.x
mov r11, v13
mul r11.w, -r4.z, c50
add r9.xy, r10, c3.w
dp4 oPos.x, v15, c72
mul r10.w, -r9.z, c25
; comment 9
// another comment
add r2.xy, r7, c78.w
; comment 0
m4x4 oPos, v7, c35
mad r0, v8.x, c[a0.x + 12], r10.xyz
rsq r1.w, r3.x
rsq r6.w, r0.x
; comment 9
rsq r3.w, r3.x
mad r9, v5.x, c[a0.x + 0], r5.xyz


rsq r3.w, r4.x

mad r5, v12.x, c[a0.x + 0], r2.xyz
mul r6.w, -r1.z, c42
// another comment
add r1.xy, r5, c70.w
dp4 oPos.x, v6, c36
m4x4 oPos, v13, c35
mov r5, v4
add r3.xy, r8, c16.w
// another comment
m4x4 oPos, v6, c51
; comment 10
// another comment
mad r11, v8.x, c[a0.x + 56], r9.xyz
rsq r5.w, r6.x
// another comment
// another comment
mov r10, v4
; comment 11
dp4 oPos.x, v6, c13
add r8.xy, r8, c38.w
dp4 oPos.x, v9, c28
mul r2.w, -r4.z, c45
; comment 7
mov r5, v11

add r2.xy, r1, c34.w
rsq r11.w, r11.x
mov r6, v1
; comment 3
mov r8, v9
mad r9, v7.x, c[a0.x + 63], r9.xyz
// another comment
rsq r5.w, r1.x
mul r0.w, -r3.z, c87
add r0.xy, r3, c44.w
add r6.xy, r11, c78.w
dp4 oPos.x, v2, c54

dp4 oPos.x, v4, c24
mov r11, v8
mad r10, v7.x, c[a0.x + 33], r8.xyz
dp4 oPos.x, v5, c44
; comment 1
mad r2, v15.x, c[a0.x + 61], r10.xyz
dp4 oPos.x, v7, c65

mad r11, v4.x, c[a0.x + 72], r9.xyz
dp4 oPos.x, v3, c54
mad r10, v4.x, c[a0.x + 59], r9.xyz
; comment 3
mov r5, v15
mov r4, v9
mul r7.w, -r2.z, c41

// another comment

mul r1.w, -r6.z, c62
dp4 oPos.x, v10, c45
add r10.xy, r10, c78.w
mul r10.w, -r1.z, c17
mov r0, v12
m4x4 oPos, v5, c39
rsq r5.w, r2.x
m4x4 oPos, v7, c17
// another comment
mov r1, v12

mul r9.w, -r2.z, c88
dp4 oPos.x, v4, c81
; comment 1
dp4 oPos.x, v11, c4
rsq r8.w, r2.x
add r10.xy, r8, c53.w
m4x4 oPos, v14, c85
mad r11, v5.x, c[a0.x + 37], r6.xyz
mov r7, v11

; comment 8
rsq r1.w, r11.x
m4x4 oPos, v9, c73
; comment 5
mad r4, v10.x, c[a0.x + 81], r8.xyz
mov r3, v7
add r2.xy, r8, c74.w
; comment 5
; comment 4
dp4 oPos.x, v3, c32
add r3.xy, r11, c62.w
dp4 oPos.x, v14, c69
rsq r11.w, r11.x
rsq r9.w, r6.x
add r7.xy, r8, c70.w
// another comment
add r7.xy, r8, c21.w
dp4 oPos.x, v15, c17
m4x4 oPos, v1, c30
mov r5, v1
rsq r3.w, r4.x
mad r6, v2.x, c[a0.x + 25], r9.xyz
rsq r1.w, r2.x
m4x4 oPos, v0, c15
dp4 oPos.x, v11, c62
mov r9, v11
// another comment
dp4 oPos.x, v11, c88


mad r8, v9.x, c[a0.x + 85], r10.xyz
; comment 2
mul r7.w, -r0.z, c43
mad r7, v15.x, c[a0.x + 4], r0.xyz
add r2.xy, r7, c20.w

add r5.xy, r8, c27.w
mul r2.w, -r3.z, c21
m4x4 oPos, v14, c73

m4x4 oPos, v15, c29
mov r3, v14
mad r11, v4.x, c[a0.x + 49], r4.xyz
mul r1.w, -r5.z, c72
rsq r8.w, r11.x
// another comment
rsq r10.w, r5.x
dp4 oPos.x, v2, c43
m4x4 oPos, v7, c70
; comment 5
m4x4 oPos, v11, c30
m4x4 oPos, v4, c0

mul r2.w, -r2.z, c38
mul r4.w, -r1.z, c24
rsq r1.w, r4.x
m4x4 oPos, v11, c54
add r7.xy, r2, c35.w
mul r8.w, -r2.z, c80
mul r3.w, -r3.z, c6
; comment 7
// another comment
mov r2, v1
rsq r5.w, r0.x
mul r8.w, -r10.z, c41
mov r3, v10

; comment 0
m4x4 oPos, v12, c59
mov r0, v10
m4x4 oPos, v13, c42
mad r1, v0.x, c[a0.x + 26], r2.xyz
mad r8, v2.x, c[a0.x + 46], r5.xyz
; comment 5
rsq r5.w, r11.x
mul r11.w, -r0.z, c82
mul r10.w, -r8.z, c35
m4x4 oPos, v8, c32
mov r8, v15
m4x4 oPos, v7, c11
mov r9, v4
// another comment
mul r9.w, -r11.z, c19
mad r11, v5.x, c[a0.x + 3], r8.xyz
m4x4 oPos, v7, c63
dp4 oPos.x, v11, c58
dp4 oPos.x, v0, c84
mov r1, v12
mov r3, v12
dp4 oPos.x, v8, c33
; comment 3
m4x4 oPos, v8, c63
dp4 oPos.x, v5, c34
mad r4, v9.x, c[a0.x + 42], r1.xyz
mov r7, v7
rsq r9.w, r3.x
mov r3, v11
mad r6, v4.x, c[a0.x + 87], r4.xyz
mov r1, v4
mul r2.w, -r1.z, c21

m4x4 oPos, v12, c4
rsq r3.w, r10.x
mov r0, v4
dp4 oPos.x, v13, c13
mov r0, v10
add r7.xy, r8, c54.w
mov r2, v7
mad r10, v3.x, c[a0.x + 45], r8.xyz

add r4.xy, r0, c33.w
mul r1.w, -r3.z, c65
mov r6, v11
m4x4 oPos, v1, c58
// another comment
mul r6.w, -r5.z, c69
; comment 6
; comment 2
// another comment
add r1.xy, r11, c6.w
; comment 11

mov r7, v15
rsq r8.w, r3.x
; comment 5
mul r9.w, -r1.z, c80
// another comment
mul r7.w, -r8.z, c75

// another comment
m4x4 oPos, v5, c84

m4x4 oPos, v3, c19
mul r6.w, -r5.z, c45
// another comment
add r4.xy, r4, c57.w
add r7.xy, r11, c22.w
// another comment
m4x4 oPos, v7, c47
// another comment
// another comment
mov r9, v5
mul r5.w, -r3.z, c33

mad r6, v9.x, c[a0.x + 47], r9.xyz
mov r11, v14
mov r11, v9
rsq r4.w, r3.x
rsq r2.w, r11.x
m4x4 oPos, v6, c9
add r7.xy, r6, c67.w
; comment 7
rsq r7.w, r11.x
; comment 7
; comment 7
dp4 oPos.x, v6, c69
mov r10, v9
; comment 7
add r9.xy, r1, c63.w
add r3.xy, r0, c87.w
dp4 oPos.x, v10, c7
// another comment
; comment 0
dp4 oPos.x, v0, c68
mul r8.w, -r1.z, c40
; comment 4
// another comment
dp4 oPos.x, v13, c32
mul r3.w, -r0.z, c26
// another comment

dp4 oPos.x, v1, c40
mov r8, v2
m4x4 oPos, v8, c56
mul r3.w, -r9.z, c78

mov r2, v13
mov r2, v2
mad r0, v5.x, c[a0.x + 28], r7.xyz
mul r3.w, -r2.z, c26
// another comment
add r0.xy, r3, c84.w
mul r11.w, -r10.z, c54
mad r0, v4.x, c[a0.x + 20], r0.xyz

// another comment
m4x4 oPos, v6, c85
dp4 oPos.x, v1, c48
mad r10, v9.x, c[a0.x + 83], r3.xyz
// another comment
mad r11, v5.x, c[a0.x + 42], r6.xyz
; comment 1
dp4 oPos.x, v2, c62
m4x4 oPos, v15, c25

// another comment
mul r3.w, -r0.z, c74
rsq r1.w, r5.x
mad r10, v9.x, c[a0.x + 22], r0.xyz
m4x4 oPos, v14, c31
m4x4 oPos, v11, c14
mul r1.w, -r1.z, c70
add r2.xy, r7, c4.w
mov r0, v3
mad r6, v11.x, c[a0.x + 47], r1.xyz
mad r5, v5.x, c[a0.x + 11], r10.xyz
m4x4 oPos, v15, c19
mul r1.w, -r3.z, c14
mad r7, v8.x, c[a0.x + 69], r8.xyz
add r5.xy, r3, c20.w
rsq r8.w, r8.x
m4x4 oPos, v9, c71
dp4 oPos.x, v7, c68
// another comment
mov r7, v6
add r2.xy, r4, c3.w
; comment 6
add r1.xy, r3, c31.w
rsq r8.w, r3.x
rsq r5.w, r0.x
rsq r11.w, r4.x
add r7.xy, r0, c40.w
; comment 6
mad r11, v5.x, c[a0.x + 44], r2.xyz
mad r3, v6.x, c[a0.x + 87], r3.xyz
m4x4 oPos, v2, c61
mov r7, v10
add r3.xy, r5, c52.w
add r10.xy, r9, c20.w

mul r0.w, -r10.z, c75
mad r6, v12.x, c[a0.x + 65], r10.xyz
mul r11.w, -r1.z, c32
dp4 oPos.x, v6, c58
// another comment
mov r6, v12
m4x4 oPos, v12, c29
m4x4 oPos, v13, c0
mul r7.w, -r1.z, c60
; comment 6
m4x4 oPos, v6, c45
; comment 7
add r4.xy, r11, c56.w
; comment 10
mov r6, v5
m4x4 oPos, v11, c28
m4x4 oPos, v12, c63
m4x4 oPos, v6, c50
// another comment
dp4 oPos.x, v8, c45
add r8.xy, r2, c32.w
; comment 1
mul r5.w, -r10.z, c80
; comment 8

add r8.xy, r7, c39.w
// another comment

dp4 oPos.x, v1, c22
rsq r10.w, r10.x
mul r8.w, -r6.z, c70
; comment 10
; comment 7
m4x4 oPos, v15, c68
m4x4 oPos, v6, c7
mad r4, v5.x, c[a0.x + 39], r10.xyz
mov r9, v9
mad r4, v9.x, c[a0.x + 25], r7.xyz
rsq r5.w, r6.x
mul r5.w, -r5.z, c49


m4x4 oPos, v4, c68

; comment 5
add r4.xy, r0, c5.w
// another comment
m4x4 oPos, v7, c70
add r9.xy, r11, c14.w
mul r2.w, -r11.z, c81
add r6.xy, r11, c43.w
; comment 6
mad r11, v4.x, c[a0.x + 66], r8.xyz
; comment 10
m4x4 oPos, v2, c8
// another comment
; comment 3
mad r3, v7.x, c[a0.x + 15], r8.xyz
mul r0.w, -r4.z, c16
; comment 9
rsq r9.w, r9.x
dp4 oPos.x, v3, c86
rsq r1.w, r0.x
// another comment
mov r7, v4
// another comment
rsq r0.w, r8.x
add r7.xy, r4, c80.w
m4x4 oPos, v7, c71
dp4 oPos.x, v0, c22
mov r8, v8
add r10.xy, r11, c11.w
rsq r1.w, r6.x
rsq r6.w, r10.x
m4x4 oPos, v10, c32
add r10.xy, r9, c17.w
; comment 7
rsq r3.w, r6.x
mul r3.w, -r11.z, c66
mov r7, v6
mul r3.w, -r11.z, c2
rsq r11.w, r1.x
dp4 oPos.x, v0, c80
// another comment
rsq r10.w, r5.x
add r0.xy, r11, c45.w
; comment 0
add r2.xy, r7, c62.w
add r5.xy, r7, c16.w
add r8.xy, r8, c49.w
dp4 oPos.x, v8, c2
dp4 oPos.x, v8, c55
; comment 2
mov r1, v6
// another comment

add r5.xy, r9, c71.w

dp4 oPos.x, v12, c12
rsq r2.w, r7.x
rsq r9.w, r1.x
mov r7, v5
dp4 oPos.x, v15, c60
rsq r2.w, r7.x
; comment 1
; comment 9
mov r3, v3
mov r7, v1
dp4 oPos.x, v1, c81
rsq r6.w, r0.x

mad r2, v5.x, c[a0.x + 65], r9.xyz
m4x4 oPos, v12, c9
mov r8, v2
rsq r9.w, r11.x
// another comment
mov r8, v6
// another comment
dp4 oPos.x, v13, c78
add r8.xy, r10, c12.w
add r11.xy, r1, c11.w
m4x4 oPos, v9, c37
mad r7, v10.x, c[a0.x + 0], r3.xyz
add r1.xy, r1, c87.w
rsq r3.w, r7.x
rsq r9.w, r11.x
mov r0, v0
mad r6, v1.x, c[a0.x + 79], r2.xyz
mul r7.w, -r11.z, c17
mul r4.w, -r0.z, c41
; comment 1

mov r6, v0
// another comment
m4x4 oPos, v5, c4
m4x4 oPos, v10, c8
// another comment
// another comment
add r10.xy, r3, c36.w
mov r11, v8
mad r9, v14.x, c[a0.x + 87], r9.xyz
mad r11, v9.x, c[a0.x + 31], r6.xyz
m4x4 oPos, v0, c88
dp4 oPos.x, v8, c83
rsq r2.w, r9.x
; comment 4
// another comment
mad r8, v3.x, c[a0.x + 63], r11.xyz
// another comment
add r4.xy, r6, c52.w
mad r7, v3.x, c[a0.x + 43], r7.xyz
m4x4 oPos, v0, c28
add r3.xy, r10, c42.w
mul r9.w, -r3.z, c9
add r2.xy, r10, c33.w
mad r0, v4.x, c[a0.x + 12], r7.xyz
mov r6, v8
rsq r9.w, r0.x
mul r0.w, -r2.z, c45
m4x4 oPos, v5, c47
mul r5.w, -r2.z, c66
add r3.xy, r4, c48.w
mov r3, v6
m4x4 oPos, v15, c0
mov r1, v12
mul r0.w, -r7.z, c62
add r1.xy, r8, c62.w
add r6.xy, r7, c61.w
mad r3, v13.x, c[a0.x + 7], r7.xyz
add r3.xy, r4, c46.w

mov r1, v7
rsq r9.w, r1.x
; comment 8
mad r8, v10.x, c[a0.x + 12], r3.xyz
add r7.xy, r7, c58.w
mad r1, v14.x, c[a0.x + 40], r10.xyz
add r3.xy, r10, c46.w
add r1.xy, r7, c32.w
mad r8, v0.x, c[a0.x + 83], r10.xyz
// another comment
// another comment
rsq r2.w, r2.x
m4x4 oPos, v1, c84
mad r11, v7.x, c[a0.x + 76], r0.xyz

mov r4, v14
mul r11.w, -r9.z, c25
add r6.xy, r10, c21.w
mov r5, v15

rsq r3.w, r7.x
mul r7.w, -r3.z, c41
mov r6, v5
mov r9, v11
mov r2, v8

dp4 oPos.x, v3, c53
mad r2, v4.x, c[a0.x + 41], r9.xyz
mov r2, v7
add r9.xy, r6, c32.w
rsq r10.w, r2.x
; comment 1
mov r4, v2
mad r6, v2.x, c[a0.x + 48], r8.xyz
mul r10.w, -r7.z, c31

dp4 oPos.x, v2, c32
rsq r6.w, r11.x
dp4 oPos.x, v11, c32
add r11.xy, r9, c87.w


dp4 oPos.x, v2, c69
; comment 6
m4x4 oPos, v11, c84

dp4 oPos.x, v3, c65
mad r6, v13.x, c[a0.x + 9], r10.xyz

// another comment
m4x4 oPos, v15, c2
mad r6, v11.x, c[a0.x + 80], r1.xyz
mul r8.w, -r10.z, c31
rsq r3.w, r4.x
mul r2.w, -r9.z, c58
rsq r0.w, r0.x
// another comment
mov r2, v2
mov r2, v7
dp4 oPos.x, v0, c10
add r3.xy, r7, c42.w
add r8.xy, r5, c37.w
; comment 11
mov r1, v8
add r1.xy, r11, c33.w
mad r11, v10.x, c[a0.x + 64], r5.xyz

mov r2, v13
mov r3, v9
add r1.xy, r3, c57.w

rsq r6.w, r0.x
rsq r3.w, r10.x
dp4 oPos.x, v13, c68
m4x4 oPos, v1, c29
mov r3, v9

mul r10.w, -r2.z, c20
mov r3, v14
mul r6.w, -r8.z, c39
mov r9, v10
mov r5, v7
dp4 oPos.x, v0, c41
add r8.xy, r10, c60.w
// another comment
add r9.xy, r6, c61.w
add r4.xy, r7, c40.w

// another comment
add r7.xy, r10, c35.w
mad r0, v4.x, c[a0.x + 59], r1.xyz
rsq r0.w, r10.x
m4x4 oPos, v2, c50
add r11.xy, r0, c36.w
mad r8, v3.x, c[a0.x + 9], r11.xyz
m4x4 oPos, v13, c30
mad r6, v13.x, c[a0.x + 43], r11.xyz
m4x4 oPos, v7, c70
add r1.xy, r11, c49.w


dp4 oPos.x, v3, c43
dp4 oPos.x, v8, c60
mad r9, v10.x, c[a0.x + 22], r5.xyz
m4x4 oPos, v6, c53
mov r0, v7
mov r4, v1
dp4 oPos.x, v8, c38
m4x4 oPos, v11, c48
mul r1.w, -r0.z, c86
; comment 10
mad r2, v9.x, c[a0.x + 64], r4.xyz
m4x4 oPos, v13, c17
dp4 oPos.x, v10, c7
m4x4 oPos, v10, c86
// another comment
m4x4 oPos, v14, c27
m4x4 oPos, v7, c12
add r5.xy, r0, c29.w
m4x4 oPos, v2, c6
dp4 oPos.x, v12, c61
; comment 4
mul r11.w, -r9.z, c13
rsq r9.w, r7.x
; comment 0
m4x4 oPos, v11, c89
add r10.xy, r7, c75.w
rsq r6.w, r11.x
; comment 1
// another comment
rsq r0.w, r5.x
mad r6, v2.x, c[a0.x + 25], r6.xyz
m4x4 oPos, v10, c23

rsq r6.w, r2.x
// another comment
dp4 oPos.x, v0, c27
// another comment
mad r2, v14.x, c[a0.x + 54], r0.xyz
mad r9, v8.x, c[a0.x + 35], r9.xyz
dp4 oPos.x, v6, c80

mad r11, v7.x, c[a0.x + 32], r8.xyz
dp4 oPos.x, v5, c77
mad r3, v3.x, c[a0.x + 59], r11.xyz
rsq r11.w, r4.x
// another comment
add r1.xy, r2, c40.w

; comment 11
mad r6, v11.x, c[a0.x + 55], r9.xyz
mul r4.w, -r10.z, c27

m4x4 oPos, v9, c53


// another comment
m4x4 oPos, v12, c51
add r5.xy, r5, c45.w
; comment 10
// another comment
m4x4 oPos, v12, c79
mul r2.w, -r10.z, c18
m4x4 oPos, v12, c75
rsq r10.w, r5.x
// another comment
mul r1.w, -r0.z, c78
m4x4 oPos, v14, c35
m4x4 oPos, v0, c70
// another comment
mul r6.w, -r0.z, c47
; comment 1
mov r4, v10
mad r11, v12.x, c[a0.x + 9], r0.xyz
dp4 oPos.x, v1, c17
mad r4, v7.x, c[a0.x + 7], r3.xyz
; comment 4
mad r8, v2.x, c[a0.x + 55], r2.xyz
dp4 oPos.x, v15, c49
; comment 1
mul r0.w, -r0.z, c20
add r0.xy, r5, c88.w
mad r1, v14.x, c[a0.x + 13], r2.xyz
mad r3, v11.x, c[a0.x + 25], r10.xyz
m4x4 oPos, v13, c50
; comment 4
mov r10, v5
mad r5, v1.x, c[a0.x + 67], r7.xyz
rsq r10.w, r7.x
rsq r0.w, r7.x
rsq r10.w, r10.x
// another comment
mad r7, v5.x, c[a0.x + 49], r11.xyz
mad r11, v0.x, c[a0.x + 89], r8.xyz
// another comment
dp4 oPos.x, v12, c84
; comment 5
mad r5, v12.x, c[a0.x + 34], r3.xyz
dp4 oPos.x, v0, c88
m4x4 oPos, v8, c43
mad r9, v15.x, c[a0.x + 10], r4.xyz

rsq r6.w, r9.x
; comment 11
mad r1, v12.x, c[a0.x + 14], r4.xyz
rsq r6.w, r11.x
add r11.xy, r10, c47.w
add r0.xy, r11, c38.w
dp4 oPos.x, v8, c47
dp4 oPos.x, v13, c88
mul r7.w, -r6.z, c87

mul r0.w, -r5.z, c81
; comment 3

mov r3, v14
add r11.xy, r5, c77.w
mad r2, v3.x, c[a0.x + 23], r10.xyz
// another comment
dp4 oPos.x, v7, c33
mov r3, v5
add r10.xy, r8, c79.w

m4x4 oPos, v1, c49
dp4 oPos.x, v14, c67
dp4 oPos.x, v5, c87
add r8.xy, r6, c21.w
mad r7, v15.x, c[a0.x + 34], r7.xyz
rsq r5.w, r8.x
rsq r5.w, r5.x
m4x4 oPos, v3, c63
rsq r4.w, r6.x
// another comment
dp4 oPos.x, v3, c58
m4x4 oPos, v11, c81
dp4 oPos.x, v5, c24
rsq r3.w, r4.x
rsq r1.w, r0.x
// another comment
add r3.xy, r10, c36.w
add r3.xy, r4, c6.w
; comment 1
mov r8, v13
// another comment
mad r3, v3.x, c[a0.x + 15], r3.xyz
mul r9.w, -r10.z, c49
; comment 11
; comment 1
; comment 5
; comment 9
m4x4 oPos, v4, c47
mul r8.w, -r2.z, c20
mad r2, v3.x, c[a0.x + 15], r9.xyz
mad r4, v3.x, c[a0.x + 63], r8.xyz
; comment 7
dp4 oPos.x, v4, c0
dp4 oPos.x, v7, c61
rsq r6.w, r5.x
mov r3, v1
dp4 oPos.x, v5, c8
mul r1.w, -r1.z, c43
add r6.xy, r1, c65.w

; comment 5
; comment 2
mad r10, v1.x, c[a0.x + 64], r4.xyz
mov r5, v1
dp4 oPos.x, v12, c29
dp4 oPos.x, v8, c58
add r3.xy, r0, c89.w
dp4 oPos.x, v12, c25
; comment 1
dp4 oPos.x, v10, c4
; comment 6
add r1.xy, r8, c24.w
mul r10.w, -r6.z, c64


rsq r7.w, r2.x

mov r11, v5
add r1.xy, r3, c6.w
dp4 oPos.x, v8, c21
m4x4 oPos, v8, c56

// another comment
mad r10, v8.x, c[a0.x + 14], r11.xyz
add r6.xy, r10, c28.w
mov r2, v1
mul r9.w, -r11.z, c71
rsq r7.w, r4.x
dp4 oPos.x, v10, c47
m4x4 oPos, v7, c35
// another comment
rsq r2.w, r8.x
mul r1.w, -r5.z, c66

mul r6.w, -r4.z, c61
m4x4 oPos, v6, c57
m4x4 oPos, v9, c46
add r5.xy, r3, c55.w
mul r10.w, -r11.z, c2
mul r8.w, -r5.z, c46
; comment 0
mul r3.w, -r5.z, c60
add r11.xy, r7, c13.w
m4x4 oPos, v8, c5
mad r5, v13.x, c[a0.x + 36], r7.xyz
; comment 2
mad r11, v5.x, c[a0.x + 35], r5.xyz
mov r10, v7
mad r0, v13.x, c[a0.x + 24], r6.xyz
mad r5, v3.x, c[a0.x + 34], r1.xyz

mov r6, v12
mov r11, v11
m4x4 oPos, v1, c24
dp4 oPos.x, v7, c12
dp4 oPos.x, v7, c60
rsq r9.w, r1.x
rsq r5.w, r8.x
add r3.xy, r7, c39.w
; comment 5
m4x4 oPos, v7, c54
dp4 oPos.x, v7, c81
mov r8, v9

; comment 7
mad r9, v15.x, c[a0.x + 49], r8.xyz
mad r1, v8.x, c[a0.x + 56], r11.xyz
add r4.xy, r3, c88.w
mov r1, v2
m4x4 oPos, v13, c64

mad r1, v15.x, c[a0.x + 47], r1.xyz
mul r8.w, -r3.z, c49
m4x4 oPos, v8, c10
rsq r11.w, r1.x
// another comment
add r5.xy, r6, c2.w
m4x4 oPos, v12, c20
dp4 oPos.x, v14, c51
mul r3.w, -r11.z, c58
mad r5, v1.x, c[a0.x + 48], r0.xyz
dp4 oPos.x, v12, c5

mad r1, v5.x, c[a0.x + 23], r11.xyz
mul r10.w, -r11.z, c78
mad r10, v10.x, c[a0.x + 70], r4.xyz
// another comment
add r2.xy, r4, c38.w
dp4 oPos.x, v7, c56
m4x4 oPos, v4, c63

add r1.xy, r9, c88.w
// another comment
mad r8, v0.x, c[a0.x + 79], r0.xyz
dp4 oPos.x, v2, c58
// another comment
m4x4 oPos, v0, c43
m4x4 oPos, v2, c79
add r0.xy, r11, c37.w
mul r4.w, -r3.z, c56
rsq r4.w, r0.x
dp4 oPos.x, v2, c70

// another comment
dp4 oPos.x, v8, c65
dp4 oPos.x, v9, c5
dp4 oPos.x, v6, c47

mov r9, v11
mad r5, v15.x, c[a0.x + 84], r11.xyz
; comment 2

dp4 oPos.x, v3, c35
m4x4 oPos, v3, c36
; comment 9
mov r4, v8
// another comment
mul r10.w, -r10.z, c55

mad r6, v5.x, c[a0.x + 19], r8.xyz
m4x4 oPos, v13, c35
mad r1, v5.x, c[a0.x + 73], r11.xyz
dp4 oPos.x, v15, c68
dp4 oPos.x, v15, c2
dp4 oPos.x, v1, c72
add r8.xy, r3, c39.w
rsq r3.w, r10.x
m4x4 oPos, v15, c82
mad r11, v9.x, c[a0.x + 32], r2.xyz
// another comment
mov r3, v7
mul r4.w, -r4.z, c62
mad r4, v0.x, c[a0.x + 59], r4.xyz
dp4 oPos.x, v7, c52
add r3.xy, r1, c42.w
add r7.xy, r0, c28.w
dp4 oPos.x, v1, c49
; comment 10
; comment 1
rsq r8.w, r4.x
; comment 6
// another comment
// another comment
m4x4 oPos, v0, c33

mad r4, v13.x, c[a0.x + 81], r11.xyz
dp4 oPos.x, v12, c0
mul r0.w, -r7.z, c41
// another comment
mad r0, v2.x, c[a0.x + 5], r4.xyz
mul r4.w, -r1.z, c11
add r4.xy, r11, c47.w
mad r9, v12.x, c[a0.x + 64], r10.xyz
; comment 1
mul r7.w, -r6.z, c13
; comment 3

// another comment

; comment 9
rsq r8.w, r6.x
mul r3.w, -r8.z, c2
; comment 1
mul r9.w, -r11.z, c8
add r1.xy, r4, c64.w
mov r6, v11
add r0.xy, r2, c64.w
dp4 oPos.x, v2, c70
dp4 oPos.x, v2, c37
; comment 7
m4x4 oPos, v3, c84
; comment 4
; comment 1

mov r4, v14
mul r8.w, -r10.z, c82
// another comment
m4x4 oPos, v11, c40
// another comment
m4x4 oPos, v13, c35
rsq r9.w, r6.x
mul r9.w, -r2.z, c70
mad r8, v0.x, c[a0.x + 32], r1.xyz
mad r5, v8.x, c[a0.x + 78], r11.xyz
dp4 oPos.x, v14, c83
add r4.xy, r2, c60.w
// another comment
; comment 6
// another comment
rsq r6.w, r3.x
mad r8, v10.x, c[a0.x + 59], r8.xyz
mov r1, v7
// another comment

mad r8, v5.x, c[a0.x + 11], r2.xyz
mad r9, v6.x, c[a0.x + 43], r7.xyz
add r8.xy, r2, c70.w
dp4 oPos.x, v9, c10
mul r3.w, -r0.z, c55
dp4 oPos.x, v14, c56
; comment 0
mul r3.w, -r9.z, c12

// another comment
dp4 oPos.x, v11, c4
add r9.xy, r10, c75.w

// another comment
mad r3, v2.x, c[a0.x + 73], r11.xyz
m4x4 oPos, v13, c37
rsq r10.w, r0.x
m4x4 oPos, v3, c42
mul r11.w, -r10.z, c35
; comment 8

rsq r2.w, r3.x
mad r3, v4.x, c[a0.x + 63], r3.xyz
m4x4 oPos, v10, c57


mov r7, v13
; comment 3
; comment 3

// another comment
; comment 3
mov r1, v1

rsq r5.w, r6.x
mul r6.w, -r7.z, c69
// another comment
; comment 10
// another comment

rsq r4.w, r7.x
m4x4 oPos, v14, c13
mul r10.w, -r5.z, c39
// another comment
mov r6, v14
rsq r2.w, r4.x
// another comment
mad r5, v1.x, c[a0.x + 3], r3.xyz
mad r4, v7.x, c[a0.x + 48], r11.xyz
dp4 oPos.x, v10, c75
mad r1, v7.x, c[a0.x + 66], r7.xyz
; comment 5
// another comment
mul r7.w, -r1.z, c20
mov r6, v2
add r2.xy, r2, c38.w
// another comment

dp4 oPos.x, v9, c0
mov r4, v3
// another comment
; comment 10

mad r2, v11.x, c[a0.x + 31], r2.xyz
mov r10, v3
mov r4, v10

add r5.xy, r2, c20.w
dp4 oPos.x, v0, c85
; comment 1
mov r6, v14
; comment 5
; comment 11
m4x4 oPos, v4, c8
mul r6.w, -r4.z, c15
dp4 oPos.x, v10, c36
dp4 oPos.x, v15, c48
rsq r1.w, r7.x
rsq r7.w, r4.x
mul r6.w, -r3.z, c64
mad r8, v13.x, c[a0.x + 0], r3.xyz

add r8.xy, r6, c84.w
mad r4, v13.x, c[a0.x + 16], r8.xyz
mul r5.w, -r7.z, c36
rsq r7.w, r2.x
// another comment
mul r8.w, -r5.z, c27
; comment 0
add r1.xy, r4, c48.w
dp4 oPos.x, v11, c84

add r3.xy, r4, c66.w
add r9.xy, r6, c84.w
m4x4 oPos, v13, c21
dp4 oPos.x, v13, c32
; comment 5
mov r7, v6
mad r0, v11.x, c[a0.x + 10], r4.xyz
dp4 oPos.x, v15, c56
// another comment
mad r10, v6.x, c[a0.x + 11], r11.xyz
; comment 2
mad r8, v10.x, c[a0.x + 54], r10.xyz
dp4 oPos.x, v1, c62
m4x4 oPos, v12, c35
m4x4 oPos, v7, c23

mad r9, v12.x, c[a0.x + 8], r8.xyz
dp4 oPos.x, v11, c35
// another comment
; comment 3

mul r7.w, -r9.z, c28
mul r3.w, -r8.z, c61
rsq r5.w, r1.x
rsq r0.w, r10.x
m4x4 oPos, v6, c83
// another comment

mul r4.w, -r10.z, c56
rsq r10.w, r4.x

mul r6.w, -r0.z, c12
mul r5.w, -r9.z, c18
mad r6, v9.x, c[a0.x + 47], r1.xyz
rsq r2.w, r4.x
// another comment
mul r11.w, -r4.z, c84
mov r3, v10
dp4 oPos.x, v8, c3
mul r4.w, -r8.z, c34
mad r3, v11.x, c[a0.x + 81], r1.xyz
m4x4 oPos, v3, c23
; comment 4

mov r5, v13
// another comment
mad r3, v8.x, c[a0.x + 88], r9.xyz
add r3.xy, r3, c4.w
dp4 oPos.x, v7, c68

mov r3, v7

mov r1, v8

// another comment
mul r3.w, -r7.z, c10

mov r7, v15
// another comment
dp4 oPos.x, v3, c19
add r3.xy, r5, c87.w
add r6.xy, r8, c5.w
mul r10.w, -r7.z, c60
mul r5.w, -r8.z, c3
dp4 oPos.x, v5, c26
m4x4 oPos, v13, c8
add r8.xy, r9, c16.w
mov r8, v15
mul r4.w, -r6.z, c72
mul r8.w, -r4.z, c17

mov r10, v8
; comment 5
mov r8, v3
mov r6, v4
mad r2, v12.x, c[a0.x + 64], r2.xyz
; comment 4
add r7.xy, r9, c12.w
// another comment
mad r0, v2.x, c[a0.x + 29], r5.xyz
m4x4 oPos, v3, c53
mad r0, v2.x, c[a0.x + 61], r7.xyz
dp4 oPos.x, v9, c81
dp4 oPos.x, v14, c21
mov r5, v6
dp4 oPos.x, v3, c42
// another comment
mov r10, v8

mad r5, v13.x, c[a0.x + 53], r10.xyz
add r6.xy, r8, c66.w
m4x4 oPos, v12, c54
mul r5.w, -r9.z, c11

; comment 7
add r5.xy, r3, c72.w
mov r2, v1

dp4 oPos.x, v8, c60

m4x4 oPos, v11, c58
mad r0, v13.x, c[a0.x + 27], r11.xyz
add r11.xy, r10, c74.w

rsq r0.w, r6.x
// another comment

add r7.xy, r11, c66.w
m4x4 oPos, v2, c77
mov r1, v8
mad r10, v10.x, c[a0.x + 57], r0.xyz
add r5.xy, r2, c39.w
// another comment
mul r9.w, -r7.z, c19
mul r4.w, -r3.z, c77
mad r9, v6.x, c[a0.x + 16], r7.xyz
dp4 oPos.x, v10, c50
mul r6.w, -r6.z, c19
m4x4 oPos, v13, c32
mad r8, v10.x, c[a0.x + 26], r10.xyz
; comment 4

m4x4 oPos, v8, c86
; comment 2
dp4 oPos.x, v9, c63
m4x4 oPos, v7, c35
m4x4 oPos, v1, c72
add r9.xy, r0, c21.w
rsq r4.w, r10.x
; comment 3
m4x4 oPos, v1, c32
add r6.xy, r8, c38.w
add r11.xy, r9, c82.w
m4x4 oPos, v8, c78
add r3.xy, r1, c78.w
; comment 5
m4x4 oPos, v7, c21
// another comment
add r8.xy, r0, c30.w
m4x4 oPos, v15, c70
; comment 9
m4x4 oPos, v0, c40
mad r0, v1.x, c[a0.x + 16], r2.xyz
mul r4.w, -r8.z, c87
mad r6, v4.x, c[a0.x + 84], r8.xyz
mul r5.w, -r2.z, c57
mad r7, v12.x, c[a0.x + 16], r2.xyz
mul r6.w, -r8.z, c41
// another comment
// another comment
// another comment
rsq r1.w, r5.x
; comment 0
; comment 4
mul r11.w, -r5.z, c44
m4x4 oPos, v4, c58
mov r5, v9
add r11.xy, r0, c45.w
// another comment
rsq r5.w, r4.x
add r4.xy, r11, c24.w
; comment 0
// another comment
// another comment
mad r10, v14.x, c[a0.x + 79], r10.xyz
mov r3, v1
dp4 oPos.x, v12, c19
mad r8, v12.x, c[a0.x + 35], r7.xyz
mov r3, v10

rsq r7.w, r9.x
// another comment
// another comment

mov r10, v15

m4x4 oPos, v8, c57
add r7.xy, r9, c39.w
// another comment
; comment 1
m4x4 oPos, v4, c54
dp4 oPos.x, v7, c28
m4x4 oPos, v12, c36
mov r0, v13
// another comment
mad r7, v14.x, c[a0.x + 36], r7.xyz
; comment 0
m4x4 oPos, v0, c62
mad r3, v8.x, c[a0.x + 78], r5.xyz
rsq r1.w, r0.x
m4x4 oPos, v12, c14
m4x4 oPos, v10, c18
mad r0, v2.x, c[a0.x + 69], r7.xyz
m4x4 oPos, v3, c47
dp4 oPos.x, v8, c32
// another comment
// another comment
// another comment
mov r5, v13
mul r0.w, -r0.z, c74
mov r3, v14
m4x4 oPos, v8, c12
mad r1, v14.x, c[a0.x + 30], r7.xyz
mad r11, v8.x, c[a0.x + 43], r8.xyz

// another comment
// another comment
m4x4 oPos, v13, c75
mul r6.w, -r0.z, c87
add r11.xy, r2, c32.w

mov r9, v11
mov r6, v8
rsq r1.w, r3.x
dp4 oPos.x, v7, c12

m4x4 oPos, v5, c60
mad r5, v12.x, c[a0.x + 23], r7.xyz
// another comment

m4x4 oPos, v2, c86
; comment 7
mad r9, v13.x, c[a0.x + 23], r7.xyz

mad r5, v11.x, c[a0.x + 76], r3.xyz
dp4 oPos.x, v14, c50
// another comment
mad r3, v7.x, c[a0.x + 42], r5.xyz
add r1.xy, r1, c60.w
mad r11, v14.x, c[a0.x + 85], r10.xyz

mov r8, v13
// another comment
; comment 5
rsq r3.w, r3.x
dp4 oPos.x, v1, c85
mul r0.w, -r0.z, c49
// another comment
rsq r11.w, r2.x
mov r2, v14
mul r8.w, -r0.z, c36
m4x4 oPos, v0, c9

add r1.xy, r0, c49.w
add r8.xy, r6, c28.w
add r10.xy, r9, c0.w
// another comment
mov r1, v5
mad r5, v10.x, c[a0.x + 7], r6.xyz
m4x4 oPos, v4, c63
dp4 oPos.x, v9, c0
dp4 oPos.x, v13, c57
dp4 oPos.x, v1, c49
rsq r3.w, r9.x
add r1.xy, r1, c39.w
// another comment
rsq r0.w, r0.x
rsq r8.w, r9.x
; comment 6
mad r10, v10.x, c[a0.x + 58], r10.xyz
mad r7, v8.x, c[a0.x + 59], r8.xyz
mov r4, v6

// another comment
dp4 oPos.x, v4, c20

m4x4 oPos, v6, c0
mul r10.w, -r5.z, c17
; comment 4
mad r0, v9.x, c[a0.x + 76], r11.xyz

add r7.xy, r10, c26.w

// another comment
rsq r8.w, r10.x
rsq r6.w, r10.x
dp4 oPos.x, v9, c14
mad r7, v11.x, c[a0.x + 25], r1.xyz
rsq r6.w, r3.x
; comment 9
dp4 oPos.x, v12, c12
; comment 8
mul r2.w, -r8.z, c89
dp4 oPos.x, v5, c30
mad r2, v12.x, c[a0.x + 60], r1.xyz
m4x4 oPos, v10, c84
add r3.xy, r9, c67.w
mov r0, v3
rsq r1.w, r5.x
rsq r6.w, r5.x
rsq r6.w, r10.x
mov r4, v6
rsq r6.w, r3.x

; comment 11
; comment 11

m4x4 oPos, v0, c60
mad r8, v9.x, c[a0.x + 13], r4.xyz


mul r8.w, -r6.z, c79
mad r7, v0.x, c[a0.x + 71], r10.xyz
add r5.xy, r2, c45.w
m4x4 oPos, v13, c77
mov r2, v4
dp4 oPos.x, v10, c16
rsq r7.w, r10.x
rsq r3.w, r11.x
mad r8, v2.x, c[a0.x + 39], r11.xyz
m4x4 oPos, v15, c48
// another comment
dp4 oPos.x, v15, c22

add r6.xy, r1, c15.w
add r5.xy, r3, c60.w
add r7.xy, r4, c19.w

dp4 oPos.x, v15, c19
dp4 oPos.x, v8, c0
add r6.xy, r11, c30.w
// another comment
rsq r0.w, r10.x
dp4 oPos.x, v4, c65
rsq r7.w, r7.x
mad r3, v11.x, c[a0.x + 36], r4.xyz
mov r5, v14
; comment 4
add r2.xy, r8, c27.w

m4x4 oPos, v12, c23
mad r4, v12.x, c[a0.x + 78], r0.xyz

mad r3, v3.x, c[a0.x + 30], r3.xyz
mov r5, v2
; comment 8
mov r8, v4
add r7.xy, r5, c11.w
m4x4 oPos, v2, c51
add r5.xy, r3, c33.w
rsq r10.w, r5.x
add r10.xy, r3, c76.w

mad r0, v4.x, c[a0.x + 88], r9.xyz
mov r0, v2
rsq r4.w, r1.x
m4x4 oPos, v0, c77
dp4 oPos.x, v13, c66
mov r1, v3
mov r1, v3
; comment 8
mov r9, v7


; comment 2
rsq r7.w, r11.x
mov r8, v8
rsq r7.w, r10.x
mul r1.w, -r2.z, c65
mov r8, v7
dp4 oPos.x, v10, c17
mul r10.w, -r3.z, c39
add r9.xy, r0, c86.w
mul r5.w, -r4.z, c87
mul r2.w, -r5.z, c29
add r10.xy, r9, c13.w
add r3.xy, r0, c38.w
rsq r7.w, r8.x
; comment 7
mul r0.w, -r0.z, c62
; comment 0
add r9.xy, r8, c70.w

; comment 0
rsq r1.w, r0.x

mov r5, v3
// another comment
add r4.xy, r6, c43.w
mad r2, v11.x, c[a0.x + 15], r0.xyz
add r8.xy, r1, c77.w
rsq r5.w, r5.x

dp4 oPos.x, v3, c74
// another comment
m4x4 oPos, v5, c18

mul r11.w, -r7.z, c72
mul r6.w, -r11.z, c69
dp4 oPos.x, v5, c61
m4x4 oPos, v12, c34

add r1.xy, r7, c19.w
m4x4 oPos, v13, c85
dp4 oPos.x, v5, c89

rsq r8.w, r7.x
; comment 8
; comment 0
m4x4 oPos, v15, c36

mul r4.w, -r4.z, c1
; comment 5
rsq r10.w, r7.x
// another comment
m4x4 oPos, v4, c7

mov r5, v0
m4x4 oPos, v6, c12
m4x4 oPos, v2, c64
add r7.xy, r5, c35.w
mov r11, v7
dp4 oPos.x, v13, c77
m4x4 oPos, v11, c41
dp4 oPos.x, v2, c9
dp4 oPos.x, v11, c60
mov r3, v6
// another comment
mad r5, v6.x, c[a0.x + 59], r8.xyz
// another comment

// another comment
m4x4 oPos, v2, c22
m4x4 oPos, v11, c68
dp4 oPos.x, v14, c58
// another comment
mad r8, v2.x, c[a0.x + 55], r6.xyz
mov r0, v13
// another comment
add r7.xy, r11, c53.w
m4x4 oPos, v8, c65
dp4 oPos.x, v4, c44
dp4 oPos.x, v11, c44
m4x4 oPos, v9, c27
m4x4 oPos, v3, c85


; comment 6

mad r10, v10.x, c[a0.x + 29], r3.xyz
dp4 oPos.x, v14, c89
rsq r4.w, r1.x

m4x4 oPos, v11, c81
add r1.xy, r1, c47.w
mul r5.w, -r0.z, c26
mad r1, v7.x, c[a0.x + 58], r5.xyz
mad r6, v0.x, c[a0.x + 24], r2.xyz
m4x4 oPos, v8, c40
; comment 2
// another comment
mul r6.w, -r9.z, c83
mul r0.w, -r3.z, c82
mad r8, v10.x, c[a0.x + 10], r0.xyz
mad r7, v6.x, c[a0.x + 23], r6.xyz
// another comment
dp4 oPos.x, v4, c65
add r11.xy, r5, c14.w
// another comment
mov r6, v1
m4x4 oPos, v9, c84
; comment 9
dp4 oPos.x, v1, c20
rsq r8.w, r6.x
mad r3, v3.x, c[a0.x + 84], r8.xyz
; comment 8

dp4 oPos.x, v12, c75
rsq r7.w, r0.x

rsq r1.w, r9.x

// another comment
mov r1, v4
mov r10, v15

// another comment
dp4 oPos.x, v3, c16
add r0.xy, r1, c17.w
m4x4 oPos, v13, c3
// another comment

add r11.xy, r10, c11.w
// another comment
rsq r1.w, r5.x
dp4 oPos.x, v4, c23
dp4 oPos.x, v7, c53
mul r7.w, -r0.z, c53
; comment 3
m4x4 oPos, v15, c27
m4x4 oPos, v9, c26
add r1.xy, r5, c19.w
add r8.xy, r0, c85.w
mul r8.w, -r2.z, c85
mul r3.w, -r8.z, c29
rsq r1.w, r10.x
mov r10, v2
mul r8.w, -r9.z, c67
mad r6, v5.x, c[a0.x + 19], r1.xyz
add r8.xy, r0, c36.w

add r9.xy, r4, c60.w
add r8.xy, r2, c61.w
mad r0, v10.x, c[a0.x + 81], r11.xyz
m4x4 oPos, v1, c25
add r0.xy, r2, c24.w
mul r0.w, -r3.z, c45
m4x4 oPos, v15, c44

add r2.xy, r1, c30.w
rsq r10.w, r2.x
m4x4 oPos, v7, c25
m4x4 oPos, v0, c8
m4x4 oPos, v11, c46
mul r8.w, -r10.z, c30
; comment 9
mul r0.w, -r10.z, c69
mul r11.w, -r5.z, c0

// another comment
mul r7.w, -r2.z, c29

mul r4.w, -r11.z, c80
add r11.xy, r7, c85.w
mul r8.w, -r1.z, c21

; comment 0
mov r8, v6
m4x4 oPos, v5, c67
; comment 9
// another comment
m4x4 oPos, v8, c9
// another comment
mov r7, v9
m4x4 oPos, v1, c36
mul r7.w, -r0.z, c38
rsq r6.w, r4.x
; comment 5
m4x4 oPos, v0, c11
mov r11, v8
add r3.xy, r11, c40.w
// another comment
dp4 oPos.x, v10, c16
m4x4 oPos, v14, c22
mad r1, v7.x, c[a0.x + 10], r7.xyz
mov r8, v1
mad r4, v4.x, c[a0.x + 40], r5.xyz
// another comment
; comment 8
; comment 5
rsq r8.w, r4.x
m4x4 oPos, v11, c8
add r7.xy, r9, c77.w
; comment 5
rsq r10.w, r4.x
mul r2.w, -r8.z, c3
dp4 oPos.x, v11, c68
m4x4 oPos, v9, c8
dp4 oPos.x, v0, c32

m4x4 oPos, v4, c89
add r9.xy, r9, c63.w
dp4 oPos.x, v9, c51
add r7.xy, r1, c46.w
dp4 oPos.x, v1, c12
; comment 10

; comment 10
rsq r8.w, r9.x

// another comment
// another comment
// another comment

; comment 1
mul r5.w, -r7.z, c37

// another comment
; comment 8
mad r7, v13.x, c[a0.x + 44], r7.xyz
m4x4 oPos, v13, c64
m4x4 oPos, v11, c0
mov r3, v10

; comment 3
mov r5, v8
mul r4.w, -r11.z, c51
mad r0, v0.x, c[a0.x + 29], r8.xyz
mov r1, v9
mad r9, v2.x, c[a0.x + 20], r3.xyz
mad r3, v7.x, c[a0.x + 5], r1.xyz
// another comment
mad r0, v2.x, c[a0.x + 19], r4.xyz
add r2.xy, r1, c48.w
rsq r4.w, r0.x
mul r5.w, -r0.z, c12
// another comment
; comment 4
mad r2, v1.x, c[a0.x + 59], r9.xyz
mul r2.w, -r3.z, c32
mov r7, v11
mov r2, v11
; comment 10
dp4 oPos.x, v15, c26
m4x4 oPos, v0, c39
dp4 oPos.x, v14, c65
mad r1, v6.x, c[a0.x + 12], r11.xyz
; comment 7

mov r9, v5
mad r8, v4.x, c[a0.x + 74], r2.xyz
rsq r9.w, r3.x
mul r11.w, -r7.z, c38
; comment 1
m4x4 oPos, v2, c53
add r1.xy, r10, c69.w
m4x4 oPos, v6, c22
dp4 oPos.x, v4, c44
// another comment
mov r1, v13
add r2.xy, r1, c38.w
rsq r8.w, r8.x
mov r8, v3
dp4 oPos.x, v1, c74

mad r1, v2.x, c[a0.x + 70], r9.xyz
// another comment
// another comment
rsq r7.w, r11.x
mul r8.w, -r0.z, c72
; comment 1
; comment 8
; comment 0
dp4 oPos.x, v6, c39
m4x4 oPos, v3, c11
add r5.xy, r9, c57.w
mov r0, v6
m4x4 oPos, v4, c10
mov r8, v12
; comment 2
mad r5, v14.x, c[a0.x + 59], r6.xyz
rsq r1.w, r1.x
mul r2.w, -r5.z, c70

mov r9, v9
; comment 10
// another comment
mad r8, v11.x, c[a0.x + 62], r3.xyz
m4x4 oPos, v10, c4
// another comment
mov r1, v5
; comment 5
dp4 oPos.x, v6, c81
m4x4 oPos, v3, c53
m4x4 oPos, v11, c66

mad r3, v10.x, c[a0.x + 46], r7.xyz


; comment 8
m4x4 oPos, v5, c5
; comment 3
mad r2, v8.x, c[a0.x + 43], r5.xyz
rsq r5.w, r3.x
mul r10.w, -r1.z, c25
rsq r3.w, r7.x
dp4 oPos.x, v3, c31
; comment 11
mad r1, v15.x, c[a0.x + 19], r0.xyz


m4x4 oPos, v0, c62
add r2.xy, r6, c3.w
mov r10, v8
rsq r7.w, r5.x
mul r5.w, -r8.z, c7
// another comment
rsq r5.w, r2.x
rsq r11.w, r7.x
add r0.xy, r4, c57.w
mul r5.w, -r9.z, c86
// another comment
dp4 oPos.x, v10, c49
mul r11.w, -r3.z, c1
mad r10, v8.x, c[a0.x + 42], r2.xyz


; comment 10
mul r1.w, -r10.z, c71
add r6.xy, r0, c18.w
mad r0, v7.x, c[a0.x + 34], r8.xyz
// another comment
mov r7, v1
add r6.xy, r8, c29.w
mad r10, v13.x, c[a0.x + 19], r1.xyz
add r5.xy, r6, c89.w
; comment 0
m4x4 oPos, v1, c43
rsq r9.w, r6.x
mov r5, v5

; comment 9
dp4 oPos.x, v3, c19
; comment 0
rsq r1.w, r3.x

m4x4 oPos, v4, c29

m4x4 oPos, v4, c79
add r6.xy, r8, c39.w
; comment 5
rsq r0.w, r2.x
rsq r7.w, r5.x
dp4 oPos.x, v6, c42
mov r4, v8
mul r7.w, -r1.z, c73
mov r5, v5
m4x4 oPos, v12, c64

mov r1, v13
mad r2, v13.x, c[a0.x + 46], r3.xyz

mad r7, v4.x, c[a0.x + 36], r0.xyz
mad r2, v4.x, c[a0.x + 5], r11.xyz
add r11.xy, r0, c13.w
mul r5.w, -r0.z, c37
add r11.xy, r5, c75.w
m4x4 oPos, v12, c28
dp4 oPos.x, v13, c56

add r6.xy, r6, c46.w
m4x4 oPos, v4, c68
; comment 2
mul r5.w, -r2.z, c4
mul r7.w, -r0.z, c46
mov r10, v10
mad r9, v15.x, c[a0.x + 20], r8.xyz
; comment 7

dp4 oPos.x, v12, c88
add r6.xy, r6, c77.w
rsq r0.w, r8.x
rsq r3.w, r11.x
mov r7, v13
dp4 oPos.x, v4, c27
rsq r7.w, r8.x

dp4 oPos.x, v5, c5
; comment 9
dp4 oPos.x, v15, c82
add r4.xy, r0, c39.w
mov r8, v2
; comment 7
dp4 oPos.x, v13, c46
m4x4 oPos, v13, c85
mov r2, v2
// another comment
dp4 oPos.x, v3, c82
// another comment
rsq r4.w, r0.x
mov r5, v8
dp4 oPos.x, v12, c4
rsq r1.w, r10.x
; comment 0
; comment 5
mad r0, v5.x, c[a0.x + 73], r6.xyz
mad r7, v6.x, c[a0.x + 24], r4.xyz
mul r1.w, -r1.z, c38
mul r5.w, -r7.z, c36
add r5.xy, r10, c40.w
m4x4 oPos, v4, c5
; comment 9
mad r0, v10.x, c[a0.x + 42], r10.xyz
add r4.xy, r11, c12.w
mad r6, v13.x, c[a0.x + 7], r11.xyz
add r5.xy, r10, c58.w
rsq r5.w, r6.x
; comment 9
; comment 6
dp4 oPos.x, v15, c36
add r9.xy, r1, c79.w

dp4 oPos.x, v7, c38
m4x4 oPos, v12, c25

// another comment
rsq r0.w, r11.x
// another comment

dp4 oPos.x, v11, c70
add r1.xy, r10, c60.w

dp4 oPos.x, v2, c13
mul r7.w, -r8.z, c85
rsq r0.w, r3.x
mad r1, v3.x, c[a0.x + 76], r8.xyz
add r11.xy, r9, c75.w
mov r1, v10
; comment 3
mad r8, v10.x, c[a0.x + 43], r7.xyz

m4x4 oPos, v1, c19
; comment 2
// another comment

mov r8, v15
mov r4, v3
dp4 oPos.x, v4, c39
dp4 oPos.x, v7, c10
; comment 8
mul r4.w, -r6.z, c64
mul r9.w, -r10.z, c37
add r10.xy, r9, c6.w
mul r5.w, -r1.z, c41
// another comment
add r11.xy, r10, c2.w
; comment 2
add r4.xy, r5, c48.w
; comment 3
; comment 9
mov r0, v9
mad r10, v8.x, c[a0.x + 67], r2.xyz
add r5.xy, r10, c11.w
mul r9.w, -r6.z, c62
rsq r8.w, r0.x

// another comment
; comment 1
mad r6, v0.x, c[a0.x + 9], r6.xyz

add r9.xy, r11, c14.w
m4x4 oPos, v14, c14
mad r2, v9.x, c[a0.x + 87], r7.xyz
// another comment
; comment 11
mad r10, v14.x, c[a0.x + 70], r2.xyz

dp4 oPos.x, v3, c80
// another comment
// another comment
rsq r7.w, r9.x
dp4 oPos.x, v12, c75

rsq r7.w, r6.x

m4x4 oPos, v10, c9
mul r5.w, -r8.z, c67
// another comment
mov r9, v4

mov r4, v13
// another comment
m4x4 oPos, v11, c43
m4x4 oPos, v3, c59
mul r2.w, -r5.z, c78
mov r5, v14
add r9.xy, r5, c53.w
rsq r11.w, r6.x
rsq r2.w, r3.x
mad r4, v10.x, c[a0.x + 74], r10.xyz
add r11.xy, r4, c58.w
m4x4 oPos, v8, c16
mad r3, v13.x, c[a0.x + 18], r8.xyz
mad r2, v9.x, c[a0.x + 6], r0.xyz
rsq r9.w, r6.x
// another comment
mov r2, v11
rsq r2.w, r5.x


// another comment
add r9.xy, r6, c86.w
; comment 9

mul r3.w, -r1.z, c51
add r3.xy, r3, c54.w
dp4 oPos.x, v1, c1
rsq r4.w, r4.x
; comment 2
mul r10.w, -r7.z, c64
dp4 oPos.x, v8, c64
mad r0, v5.x, c[a0.x + 72], r5.xyz
mov r3, v12
mov r5, v3
add r4.xy, r1, c70.w
// another comment
m4x4 oPos, v10, c9
rsq r10.w, r6.x
m4x4 oPos, v7, c20
; comment 5
add r10.xy, r7, c88.w
add r4.xy, r2, c53.w
mul r8.w, -r11.z, c61
; comment 6
mul r10.w, -r7.z, c56


rsq r8.w, r0.x
mad r2, v3.x, c[a0.x + 34], r9.xyz
// another comment
mad r7, v2.x, c[a0.x + 54], r0.xyz
add r3.xy, r4, c0.w
m4x4 oPos, v15, c12
add r9.xy, r9, c32.w
// another comment
add r7.xy, r1, c26.w
m4x4 oPos, v9, c50
add r0.xy, r10, c14.w
dp4 oPos.x, v10, c5
// another comment
; comment 6
rsq r11.w, r5.x

mad r6, v14.x, c[a0.x + 46], r4.xyz
// another comment
// another comment
; comment 9
mov r4, v13
m4x4 oPos, v3, c6
; comment 5
; comment 9
dp4 oPos.x, v14, c17
mov r7, v12
rsq r9.w, r4.x
; comment 6
mov r7, v15



mul r10.w, -r6.z, c11
mul r11.w, -r6.z, c37
dp4 oPos.x, v0, c35
mul r11.w, -r2.z, c3
rsq r0.w, r10.x
// another comment
add r5.xy, r7, c60.w
rsq r2.w, r7.x
mov r0, v5

; comment 5
mad r9, v1.x, c[a0.x + 37], r8.xyz
add r8.xy, r11, c42.w
mad r11, v12.x, c[a0.x + 89], r2.xyz
add r11.xy, r6, c56.w
add r7.xy, r11, c19.w
m4x4 oPos, v7, c33
add r9.xy, r3, c24.w

add r2.xy, r0, c15.w
rsq r10.w, r2.x
// another comment
// another comment

; comment 0
// another comment
mad r7, v12.x, c[a0.x + 32], r4.xyz
; comment 3
dp4 oPos.x, v8, c52
m4x4 oPos, v7, c88
m4x4 oPos, v5, c3

// another comment
; comment 5

mul r3.w, -r8.z, c53
// another comment
add r4.xy, r10, c42.w
mad r10, v11.x, c[a0.x + 42], r6.xyz
// another comment
m4x4 oPos, v14, c1

add r8.xy, r9, c68.w
mov r11, v14
m4x4 oPos, v13, c43
// another comment
// another comment
// another comment
rsq r10.w, r11.x
dp4 oPos.x, v8, c36
mul r9.w, -r0.z, c31
// another comment
// another comment
mad r3, v11.x, c[a0.x + 11], r6.xyz
mul r11.w, -r11.z, c75
mad r2, v13.x, c[a0.x + 29], r9.xyz
mul r3.w, -r2.z, c1
// another comment

rsq r6.w, r11.x
dp4 oPos.x, v10, c13
dp4 oPos.x, v11, c24
// another comment
mad r4, v7.x, c[a0.x + 89], r0.xyz
mov r6, v6
mul r6.w, -r7.z, c27
mad r0, v3.x, c[a0.x + 46], r5.xyz
mul r6.w, -r6.z, c69
dp4 oPos.x, v2, c88
mul r6.w, -r3.z, c6
dp4 oPos.x, v12, c69
// another comment
dp4 oPos.x, v14, c6
mad r10, v5.x, c[a0.x + 84], r2.xyz
mad r8, v13.x, c[a0.x + 7], r7.xyz
dp4 oPos.x, v4, c89

m4x4 oPos, v13, c15
; comment 6
m4x4 oPos, v7, c71

// another comment
m4x4 oPos, v5, c81
dp4 oPos.x, v8, c81
mad r6, v5.x, c[a0.x + 34], r4.xyz
dp4 oPos.x, v0, c68
// another comment
mul r2.w, -r7.z, c42
; comment 2
add r1.xy, r4, c59.w
dp4 oPos.x, v13, c45
rsq r9.w, r7.x
mov r4, v3
add r6.xy, r2, c69.w

; comment 1
rsq r6.w, r8.x
; comment 2
rsq r8.w, r5.x
mov r9, v13
; comment 3
dp4 oPos.x, v5, c41
mad r5, v7.x, c[a0.x + 7], r6.xyz
; comment 2
; comment 9
m4x4 oPos, v11, c50
rsq r6.w, r4.x
rsq r9.w, r4.x
mul r7.w, -r0.z, c24

add r1.xy, r11, c70.w
mov r10, v0
m4x4 oPos, v2, c28
; comment 7
add r0.xy, r9, c86.w

rsq r1.w, r2.x
dp4 oPos.x, v14, c43
; comment 5
m4x4 oPos, v8, c22
add r9.xy, r4, c40.w
mov r8, v3
mul r0.w, -r9.z, c56
// another comment
mul r11.w, -r5.z, c23
add r4.xy, r9, c51.w
m4x4 oPos, v11, c0
mov r9, v0
; comment 0
rsq r0.w, r3.x

add r8.xy, r6, c10.w
mad r10, v7.x, c[a0.x + 57], r5.xyz
// another comment
; comment 11
rsq r4.w, r8.x
; comment 2
m4x4 oPos, v11, c54
dp4 oPos.x, v2, c54
m4x4 oPos, v7, c12
add r8.xy, r2, c42.w
mul r4.w, -r1.z, c47
// another comment
rsq r6.w, r8.x
// another comment
dp4 oPos.x, v2, c36
mov r0, v13
add r3.xy, r4, c79.w
mov r6, v9
add r8.xy, r2, c49.w
m4x4 oPos, v11, c85

mov r6, v9
dp4 oPos.x, v10, c28
dp4 oPos.x, v0, c34
rsq r9.w, r2.x
dp4 oPos.x, v11, c52
; comment 8
dp4 oPos.x, v1, c75
rsq r0.w, r4.x
; comment 9

mul r7.w, -r9.z, c61
m4x4 oPos, v15, c76
dp4 oPos.x, v11, c83
dp4 oPos.x, v9, c22
; comment 6
mul r7.w, -r1.z, c84
dp4 oPos.x, v1, c21

add r9.xy, r2, c6.w
// another comment

// another comment
m4x4 oPos, v7, c53
mov r6, v7
mad r0, v2.x, c[a0.x + 49], r3.xyz
// another comment
mul r6.w, -r5.z, c3
mov r2, v12
mov r3, v1
dp4 oPos.x, v13, c27
m4x4 oPos, v5, c85
mul r4.w, -r11.z, c18
mov r10, v3
mul r6.w, -r5.z, c49
m4x4 oPos, v15, c84
// another comment
// another comment
dp4 oPos.x, v3, c37
// another comment

m4x4 oPos, v11, c39
dp4 oPos.x, v7, c74
add r2.xy, r3, c62.w
add r1.xy, r7, c75.w
mov r8, v7
// another comment
// another comment
; comment 4

dp4 oPos.x, v3, c11
m4x4 oPos, v7, c55
mul r11.w, -r4.z, c54
mad r8, v3.x, c[a0.x + 78], r4.xyz
mul r7.w, -r7.z, c75
rsq r4.w, r4.x
add r4.xy, r6, c83.w
dp4 oPos.x, v8, c80
mul r0.w, -r6.z, c3
; comment 2
mov r4, v3
; comment 9
rsq r8.w, r5.x
add r9.xy, r5, c15.w
; comment 2
dp4 oPos.x, v15, c53
rsq r6.w, r9.x

mul r3.w, -r9.z, c49

; comment 10

mad r7, v15.x, c[a0.x + 81], r3.xyz
// another comment
// another comment
add r9.xy, r5, c48.w
rsq r1.w, r3.x
m4x4 oPos, v4, c52

// another comment


mul r9.w, -r1.z, c67
// another comment
rsq r6.w, r3.x
rsq r11.w, r5.x

m4x4 oPos, v8, c72
; comment 7
// another comment
m4x4 oPos, v10, c13
// another comment
mov r8, v2
// another comment
dp4 oPos.x, v3, c11

mul r5.w, -r3.z, c38
mul r6.w, -r10.z, c78
mad r8, v14.x, c[a0.x + 78], r5.xyz
mad r10, v0.x, c[a0.x + 48], r0.xyz
mad r8, v1.x, c[a0.x + 44], r1.xyz
m4x4 oPos, v0, c11
add r7.xy, r10, c9.w

rsq r8.w, r0.x
dp4 oPos.x, v4, c37

// another comment
; comment 2
mad r4, v1.x, c[a0.x + 10], r2.xyz
dp4 oPos.x, v9, c74
mul r10.w, -r4.z, c65
m4x4 oPos, v6, c54
add r9.xy, r3, c49.w
// another comment
mov r4, v7
add r7.xy, r5, c65.w
mul r8.w, -r0.z, c66
; comment 5
mul r11.w, -r7.z, c39
dp4 oPos.x, v0, c11
dp4 oPos.x, v12, c6
mov r9, v6
rsq r9.w, r9.x
add r8.xy, r11, c75.w
mad r2, v13.x, c[a0.x + 65], r3.xyz
mov r0, v2
add r4.xy, r2, c86.w
add r9.xy, r7, c8.w
; comment 1
// another comment
mad r9, v13.x, c[a0.x + 6], r5.xyz
mad r7, v7.x, c[a0.x + 32], r3.xyz
m4x4 oPos, v2, c46
mov r2, v5
mul r4.w, -r6.z, c74
dp4 oPos.x, v7, c53
dp4 oPos.x, v13, c79
dp4 oPos.x, v13, c87
m4x4 oPos, v6, c67
// another comment
mul r4.w, -r2.z, c1
add r10.xy, r2, c26.w
rsq r2.w, r9.x
mov r5, v11
add r1.xy, r2, c65.w
// another comment
// another comment
dp4 oPos.x, v14, c15
m4x4 oPos, v14, c80
mul r5.w, -r7.z, c82
mov r1, v13
; comment 6
dp4 oPos.x, v5, c54
mul r0.w, -r9.z, c19
m4x4 oPos, v14, c89
rsq r7.w, r5.x
; comment 7
// another comment
mul r1.w, -r5.z, c73
// another comment
; comment 6

mul r8.w, -r2.z, c45
mul r10.w, -r3.z, c18
dp4 oPos.x, v5, c31
rsq r1.w, r1.x
add r1.xy, r7, c41.w
mad r11, v15.x, c[a0.x + 83], r8.xyz
m4x4 oPos, v1, c57
mul r8.w, -r2.z, c81
dp4 oPos.x, v15, c18
dp4 oPos.x, v10, c0
// another comment
; comment 10
mov r9, v0
mul r9.w, -r11.z, c81
add r0.xy, r1, c70.w
; comment 0
m4x4 oPos, v4, c25
dp4 oPos.x, v14, c15
; comment 5
; comment 2
// another comment
mov r3, v8
dp4 oPos.x, v4, c65
mov r9, v5

// another comment
; comment 10
m4x4 oPos, v1, c70
dp4 oPos.x, v10, c45
mov r5, v9
mad r7, v12.x, c[a0.x + 89], r3.xyz
m4x4 oPos, v4, c74
mul r3.w, -r1.z, c29
mul r5.w, -r3.z, c72
mul r11.w, -r8.z, c56
; comment 11
mov r5, v5
; comment 0
mad r2, v8.x, c[a0.x + 32], r2.xyz
mul r5.w, -r10.z, c63
rsq r5.w, r8.x
// another comment
dp4 oPos.x, v1, c71
mul r8.w, -r11.z, c43
mul r7.w, -r6.z, c50
; comment 3
mov r0, v5
mov r0, v6
mov r3, v2
mad r8, v14.x, c[a0.x + 70], r0.xyz
mad r3, v11.x, c[a0.x + 19], r7.xyz
m4x4 oPos, v10, c80
mad r4, v0.x, c[a0.x + 17], r11.xyz
mul r6.w, -r2.z, c22
dp4 oPos.x, v2, c63
mov r11, v11
mul r10.w, -r3.z, c56

rsq r6.w, r1.x
add r1.xy, r10, c36.w
rsq r9.w, r5.x
rsq r1.w, r8.x
rsq r4.w, r4.x
mul r3.w, -r3.z, c59
add r4.xy, r3, c83.w
mov r7, v0
add r0.xy, r0, c26.w
m4x4 oPos, v2, c27
// another comment
mul r1.w, -r0.z, c22
dp4 oPos.x, v10, c6

add r11.xy, r2, c17.w
// another comment
// another comment

// another comment

add r11.xy, r8, c38.w
; comment 7
add r6.xy, r2, c3.w


rsq r5.w, r10.x
add r1.xy, r1, c0.w
rsq r2.w, r8.x
m4x4 oPos, v5, c7
mad r0, v8.x, c[a0.x + 20], r4.xyz
; comment 11
mul r5.w, -r9.z, c15
; comment 5
rsq r2.w, r2.x
m4x4 oPos, v7, c26
mul r4.w, -r5.z, c68
mul r4.w, -r11.z, c28


mov r10, v3
// another comment
; comment 8
add r11.xy, r4, c1.w
dp4 oPos.x, v9, c50
; comment 6
; comment 8
mad r11, v2.x, c[a0.x + 51], r11.xyz
dp4 oPos.x, v1, c38

; comment 3
mad r4, v9.x, c[a0.x + 53], r6.xyz
// another comment
m4x4 oPos, v3, c56


rsq r5.w, r4.x

rsq r8.w, r9.x
mov r8, v2
; comment 5
add r7.xy, r2, c18.w
mov r8, v1
add r7.xy, r2, c69.w
m4x4 oPos, v0, c88
; comment 0
mul r3.w, -r6.z, c81
m4x4 oPos, v7, c27
dp4 oPos.x, v6, c69
mad r10, v6.x, c[a0.x + 28], r3.xyz
; comment 0
mad r3, v15.x, c[a0.x + 55], r4.xyz
; comment 3
m4x4 oPos, v15, c27
mul r0.w, -r7.z, c25
rsq r11.w, r6.x
; comment 9
m4x4 oPos, v5, c66
dp4 oPos.x, v10, c13
rsq r2.w, r1.x

mul r7.w, -r3.z, c34
mov r2, v11
mul r1.w, -r2.z, c76
mul r7.w, -r0.z, c56
dp4 oPos.x, v7, c30
mov r9, v14
add r6.xy, r3, c88.w
mov r6, v0
// another comment
; comment 4
dp4 oPos.x, v11, c56
mad r7, v11.x, c[a0.x + 65], r3.xyz
// another comment
// another comment
m4x4 oPos, v14, c88
; comment 11
// another comment
// another comment
; comment 4
mov r4, v3
mul r5.w, -r1.z, c48
rsq r6.w, r6.x
mul r5.w, -r3.z, c87
; comment 6
mov r7, v4
add r2.xy, r0, c49.w

mul r0.w, -r10.z, c35
rsq r6.w, r4.x
m4x4 oPos, v8, c37
dp4 oPos.x, v1, c3
mad r6, v8.x, c[a0.x + 87], r4.xyz
; comment 10
rsq r10.w, r9.x
dp4 oPos.x, v3, c15
// another comment
mov r4, v5
m4x4 oPos, v2, c1
mul r1.w, -r5.z, c30

mad r5, v9.x, c[a0.x + 11], r0.xyz

mad r2, v2.x, c[a0.x + 10], r3.xyz
// another comment
mov r4, v6
add r2.xy, r1, c70.w
mad r9, v15.x, c[a0.x + 55], r2.xyz
// another comment

mul r5.w, -r7.z, c70
mad r2, v10.x, c[a0.x + 83], r7.xyz
rsq r8.w, r10.x
add r11.xy, r5, c25.w
mov r10, v11
// another comment
m4x4 oPos, v0, c3
rsq r6.w, r3.x
mad r1, v15.x, c[a0.x + 71], r5.xyz
dp4 oPos.x, v10, c22
// another comment
add r2.xy, r1, c30.w
m4x4 oPos, v13, c84
dp4 oPos.x, v4, c32
; comment 6
; comment 4
add r7.xy, r6, c24.w
dp4 oPos.x, v12, c68
mad r7, v13.x, c[a0.x + 53], r4.xyz
mov r6, v12
m4x4 oPos, v4, c61
rsq r0.w, r10.x
mov r3, v4

m4x4 oPos, v11, c16
rsq r2.w, r3.x
mul r11.w, -r0.z, c63
m4x4 oPos, v12, c30
dp4 oPos.x, v14, c62
mov r3, v11
// another comment
mov r1, v7
rsq r1.w, r4.x

rsq r9.w, r8.x
rsq r2.w, r10.x
mov r3, v10
rsq r3.w, r9.x


// another comment
mov r5, v14
mov r1, v13
// another comment
rsq r0.w, r8.x
; comment 5
dp4 oPos.x, v15, c49
m4x4 oPos, v2, c66
m4x4 oPos, v6, c16
m4x4 oPos, v12, c58
dp4 oPos.x, v9, c60
mov r6, v10

; comment 3
mad r5, v13.x, c[a0.x + 37], r11.xyz
add r4.xy, r0, c58.w
mad r9, v8.x, c[a0.x + 27], r2.xyz
// another comment
mad r2, v14.x, c[a0.x + 57], r1.xyz
; comment 9
add r8.xy, r2, c41.w
// another comment
m4x4 oPos, v11, c14
dp4 oPos.x, v11, c76
add r10.xy, r8, c57.w
rsq r5.w, r3.x
m4x4 oPos, v12, c67
; comment 3
mov r0, v6
mul r7.w, -r1.z, c9
; comment 7
rsq r9.w, r11.x
; comment 2
m4x4 oPos, v13, c80
mul r4.w, -r0.z, c44

// another comment
// another comment

rsq r5.w, r4.x
rsq r1.w, r4.x
add r8.xy, r2, c67.w
mul r5.w, -r10.z, c56
add r10.xy, r4, c3.w
// another comment
add r8.xy, r9, c11.w
dp4 oPos.x, v0, c89
rsq r8.w, r5.x
mul r7.w, -r9.z, c9
; comment 8
// another comment
mov r2, v4
dp4 oPos.x, v6, c87
m4x4 oPos, v0, c1
mad r6, v3.x, c[a0.x + 44], r10.xyz

mov r11, v12
mov r10, v13

rsq r7.w, r10.x
dp4 oPos.x, v5, c11
mov r0, v2
// another comment
// another comment
dp4 oPos.x, v8, c53
rsq r5.w, r7.x
rsq r6.w, r7.x
mov r3, v10
rsq r0.w, r4.x
mul r4.w, -r8.z, c14
dp4 oPos.x, v15, c6
m4x4 oPos, v4, c72
mul r1.w, -r9.z, c24

// another comment
m4x4 oPos, v12, c16
mov r7, v14
mul r10.w, -r3.z, c15
m4x4 oPos, v11, c84
// another comment
// another comment
m4x4 oPos, v4, c32

mul r8.w, -r1.z, c52
rsq r5.w, r3.x

m4x4 oPos, v11, c17
; comment 2
// another comment
// another comment

dp4 oPos.x, v4, c73
mad r5, v10.x, c[a0.x + 85], r4.xyz
dp4 oPos.x, v3, c38
mov r5, v0
// another comment
dp4 oPos.x, v1, c25
mul r10.w, -r2.z, c19
dp4 oPos.x, v4, c40
// another comment
add r7.xy, r1, c41.w

; comment 7
dp4 oPos.x, v10, c43
mul r10.w, -r1.z, c25
; comment 4
rsq r10.w, r3.x
mad r2, v0.x, c[a0.x + 6], r7.xyz
dp4 oPos.x, v4, c84
add r3.xy, r10, c18.w
m4x4 oPos, v1, c41
add r6.xy, r2, c80.w
add r3.xy, r2, c46.w
m4x4 oPos, v10, c60
add r8.xy, r7, c32.w
mul r6.w, -r5.z, c28

; comment 4
add r5.xy, r8, c71.w
rsq r8.w, r7.x
// another comment
// another comment
mad r0, v4.x, c[a0.x + 24], r3.xyz
// another comment
mad r1, v8.x, c[a0.x + 33], r0.xyz


mov r10, v1
dp4 oPos.x, v4, c31

rsq r6.w, r1.x
m4x4 oPos, v12, c22
mad r11, v3.x, c[a0.x + 25], r6.xyz
add r11.xy, r0, c39.w
; comment 1
// another comment
; comment 2
mov r2, v1
mad r7, v13.x, c[a0.x + 80], r3.xyz
add r11.xy, r2, c6.w


m4x4 oPos, v7, c72
mul r7.w, -r0.z, c51

// another comment
mad r1, v6.x, c[a0.x + 12], r11.xyz
// another comment
dp4 oPos.x, v11, c48
m4x4 oPos, v4, c29
mad r7, v8.x, c[a0.x + 18], r9.xyz
// another comment
m4x4 oPos, v13, c67
mad r2, v10.x, c[a0.x + 29], r1.xyz
; comment 9
m4x4 oPos, v4, c62
; comment 3
rsq r5.w, r8.x
mul r10.w, -r10.z, c14
mov r8, v13

; comment 0
mul r6.w, -r10.z, c27
add r1.xy, r0, c26.w
// another comment
// another comment
mul r3.w, -r8.z, c74
; comment 10
add r2.xy, r2, c68.w
mul r11.w, -r7.z, c24
mad r6, v15.x, c[a0.x + 6], r4.xyz
m4x4 oPos, v15, c4
; comment 9
mad r0, v9.x, c[a0.x + 33], r8.xyz
; comment 0
add r8.xy, r11, c39.w
m4x4 oPos, v12, c32
rsq r2.w, r7.x
add r1.xy, r3, c13.w
mul r4.w, -r7.z, c75
// another comment
add r3.xy, r9, c11.w
m4x4 oPos, v14, c21
dp4 oPos.x, v15, c12
// another comment
mul r7.w, -r8.z, c40
rsq r0.w, r3.x
// another comment
m4x4 oPos, v11, c36
mov r10, v7
dp4 oPos.x, v2, c84
add r0.xy, r8, c86.w
add r11.xy, r2, c82.w
mov r10, v0
rsq r11.w, r0.x
mad r1, v1.x, c[a0.x + 6], r6.xyz
m4x4 oPos, v5, c13
mov r10, v11
mov r2, v6
mul r7.w, -r10.z, c2
// another comment
; comment 9
mul r8.w, -r11.z, c30
mov r6, v15
add r11.xy, r7, c60.w
mad r2, v0.x, c[a0.x + 7], r10.xyz
mad r2, v2.x, c[a0.x + 75], r4.xyz
mul r1.w, -r3.z, c65
dp4 oPos.x, v13, c76
dp4 oPos.x, v8, c30
mad r9, v3.x, c[a0.x + 1], r6.xyz
add r9.xy, r9, c59.w
// another comment
; comment 7
dp4 oPos.x, v1, c25

mad r4, v9.x, c[a0.x + 47], r1.xyz
m4x4 oPos, v3, c79
dp4 oPos.x, v13, c57
mad r9, v7.x, c[a0.x + 82], r6.xyz
mov r4, v5
rsq r10.w, r5.x
; comment 0
m4x4 oPos, v13, c59
rsq r3.w, r7.x
mul r2.w, -r10.z, c21
mul r11.w, -r5.z, c67
; comment 7
; comment 3

dp4 oPos.x, v2, c73
; comment 8
mov r10, v3
mov r7, v15
// another comment
; comment 1
mov r4, v5

rsq r3.w, r4.x
dp4 oPos.x, v9, c70
mad r9, v10.x, c[a0.x + 39], r6.xyz
dp4 oPos.x, v1, c76
mul r4.w, -r9.z, c65
// another comment

dp4 oPos.x, v12, c78

add r0.xy, r4, c21.w
// another comment
m4x4 oPos, v4, c53
mad r0, v0.x, c[a0.x + 20], r4.xyz
dp4 oPos.x, v15, c23
mov r3, v3
mov r10, v7

add r0.xy, r5, c51.w
dp4 oPos.x, v1, c81
dp4 oPos.x, v13, c48
// another comment

rsq r9.w, r3.x
mul r7.w, -r10.z, c6
mad r0, v8.x, c[a0.x + 74], r0.xyz
dp4 oPos.x, v13, c88
m4x4 oPos, v10, c21
; comment 6

mul r0.w, -r6.z, c88
m4x4 oPos, v13, c77

m4x4 oPos, v14, c73
mad r3, v13.x, c[a0.x + 11], r11.xyz
// another comment
add r11.xy, r9, c27.w
rsq r2.w, r10.x
m4x4 oPos, v7, c20
; comment 4
mov r5, v10
mov r10, v4
mul r5.w, -r6.z, c9

mov r1, v14
m4x4 oPos, v9, c30
// another comment
m4x4 oPos, v15, c14
add r2.xy, r10, c27.w
mul r0.w, -r11.z, c82
mad r0, v14.x, c[a0.x + 39], r9.xyz
mov r5, v7
add r9.xy, r2, c60.w
mad r0, v10.x, c[a0.x + 7], r4.xyz
mul r6.w, -r11.z, c3
mov r6, v8
mov r0, v13
// another comment
add r10.xy, r0, c53.w
m4x4 oPos, v6, c2
add r9.xy, r7, c87.w
mad r4, v13.x, c[a0.x + 41], r4.xyz
m4x4 oPos, v2, c78
mul r8.w, -r3.z, c14

mad r10, v11.x, c[a0.x + 67], r6.xyz
// another comment


add r6.xy, r1, c58.w
dp4 oPos.x, v6, c36
// another comment
mul r5.w, -r0.z, c54
mul r6.w, -r4.z, c85
dp4 oPos.x, v15, c19
mul r5.w, -r1.z, c58
dp4 oPos.x, v10, c1
add r8.xy, r3, c52.w
mul r3.w, -r11.z, c37

; comment 5

dp4 oPos.x, v15, c77

// another comment
add r4.xy, r9, c89.w
dp4 oPos.x, v8, c39
// another comment

mad r3, v5.x, c[a0.x + 85], r9.xyz
mov r10, v5
// another comment
mad r11, v5.x, c[a0.x + 48], r5.xyz
mad r10, v8.x, c[a0.x + 43], r3.xyz
rsq r5.w, r11.x
mad r7, v4.x, c[a0.x + 83], r5.xyz
mov r10, v11
dp4 oPos.x, v8, c10
dp4 oPos.x, v2, c23
rsq r9.w, r2.x
m4x4 oPos, v14, c36
mad r7, v8.x, c[a0.x + 65], r3.xyz
; comment 4
mov r11, v9
mov r0, v10
add r0.xy, r7, c11.w
mul r9.w, -r9.z, c34
mul r4.w, -r10.z, c32
dp4 oPos.x, v14, c63
; comment 11
; comment 9
rsq r2.w, r9.x
dp4 oPos.x, v15, c21
m4x4 oPos, v11, c27
mul r4.w, -r3.z, c4
mov r9, v13
m4x4 oPos, v4, c55

; comment 9
// another comment
rsq r2.w, r5.x
mul r2.w, -r1.z, c58
mul r4.w, -r10.z, c80
mad r9, v4.x, c[a0.x + 47], r7.xyz
m4x4 oPos, v4, c64
m4x4 oPos, v1, c47
m4x4 oPos, v13, c7
rsq r3.w, r3.x
m4x4 oPos, v10, c85
mul r11.w, -r0.z, c9
mad r4, v7.x, c[a0.x + 86], r2.xyz
add r10.xy, r3, c41.w

rsq r3.w, r5.x
m4x4 oPos, v14, c10
add r1.xy, r6, c26.w
m4x4 oPos, v9, c69

mul r6.w, -r4.z, c73
mad r4, v4.x, c[a0.x + 10], r2.xyz
m4x4 oPos, v1, c59
m4x4 oPos, v2, c16

dp4 oPos.x, v9, c82
dp4 oPos.x, v13, c8
// another comment
add r10.xy, r5, c7.w
mov r2, v15
// another comment
mov r6, v14
; comment 8
mad r3, v1.x, c[a0.x + 6], r0.xyz
mul r11.w, -r3.z, c8
m4x4 oPos, v7, c71
rsq r10.w, r5.x
; comment 8
add r1.xy, r8, c39.w
dp4 oPos.x, v13, c49
dp4 oPos.x, v10, c30
mov r8, v9
// another comment
mul r4.w, -r0.z, c51
mul r6.w, -r5.z, c70
; comment 5
mov r8, v0
mov r9, v7
add r6.xy, r0, c24.w
// another comment
rsq r4.w, r3.x
; comment 10
rsq r9.w, r3.x
mul r1.w, -r4.z, c54
m4x4 oPos, v2, c41
; comment 6
mul r4.w, -r1.z, c4

mul r2.w, -r9.z, c24
add r9.xy, r9, c67.w

mov r0, v14
; comment 8
rsq r0.w, r0.x
m4x4 oPos, v11, c50
; comment 11
mov r2, v11
mad r4, v12.x, c[a0.x + 38], r8.xyz
add r5.xy, r5, c40.w
mul r1.w, -r0.z, c65
add r0.xy, r8, c35.w
mad r0, v7.x, c[a0.x + 26], r5.xyz
// another comment
rsq r3.w, r5.x
m4x4 oPos, v4, c58
add r2.xy, r8, c73.w
add r3.xy, r2, c37.w
// another comment
mad r6, v0.x, c[a0.x + 8], r9.xyz
mad r2, v10.x, c[a0.x + 39], r6.xyz
mad r6, v14.x, c[a0.x + 10], r11.xyz
mov r3, v14
add r10.xy, r10, c29.w
add r1.xy, r6, c18.w
rsq r8.w, r1.x
add r2.xy, r8, c79.w
m4x4 oPos, v15, c81
// another comment
mad r7, v1.x, c[a0.x + 26], r7.xyz
; comment 3

add r2.xy, r4, c49.w
rsq r1.w, r0.x
// another comment
add r1.xy, r0, c49.w
; comment 0
m4x4 oPos, v12, c39
add r6.xy, r0, c3.w
m4x4 oPos, v14, c74
; comment 0
dp4 oPos.x, v0, c40
mad r1, v1.x, c[a0.x + 69], r8.xyz
; comment 3

; comment 4
; comment 6
mad r1, v11.x, c[a0.x + 48], r3.xyz
rsq r3.w, r6.x
mul r7.w, -r1.z, c51
rsq r4.w, r7.x
mov r9, v11
mul r6.w, -r0.z, c23
rsq r7.w, r5.x

; comment 8
mad r7, v7.x, c[a0.x + 32], r3.xyz
mul r10.w, -r1.z, c53
// another comment
add r4.xy, r5, c31.w
mov r11, v13
dp4 oPos.x, v7, c44
rsq r9.w, r6.x
dp4 oPos.x, v5, c41
; comment 11
mov r0, v8
mul r3.w, -r11.z, c15
// another comment
mad r11, v0.x, c[a0.x + 72], r3.xyz

// another comment
add r8.xy, r1, c44.w
; comment 6

dp4 oPos.x, v6, c81
mad r7, v2.x, c[a0.x + 84], r6.xyz
rsq r6.w, r2.x
add r6.xy, r1, c10.w


dp4 oPos.x, v1, c24
m4x4 oPos, v11, c5
add r0.xy, r7, c63.w

mul r11.w, -r7.z, c44
; comment 11

mad r6, v3.x, c[a0.x + 78], r10.xyz
dp4 oPos.x, v3, c0
add r5.xy, r8, c23.w
dp4 oPos.x, v15, c25
add r7.xy, r10, c38.w
mad r2, v14.x, c[a0.x + 24], r8.xyz
dp4 oPos.x, v14, c53
; comment 6
rsq r10.w, r9.x
mul r6.w, -r9.z, c30
m4x4 oPos, v15, c37
mul r9.w, -r0.z, c60

; comment 7
add r3.xy, r7, c3.w
add r6.xy, r6, c32.w
mad r3, v2.x, c[a0.x + 63], r10.xyz
// another comment
; comment 0
add r5.xy, r7, c25.w
// another comment
m4x4 oPos, v1, c6

m4x4 oPos, v14, c64
rsq r4.w, r5.x
rsq r8.w, r9.x
m4x4 oPos, v15, c63
add r3.xy, r9, c64.w
; comment 4
mad r10, v7.x, c[a0.x + 57], r1.xyz
// another comment
add r7.xy, r0, c38.w
dp4 oPos.x, v11, c43
m4x4 oPos, v9, c5
mul r1.w, -r4.z, c10
dp4 oPos.x, v1, c53
m4x4 oPos, v2, c31
mad r9, v15.x, c[a0.x + 18], r4.xyz
rsq r4.w, r6.x
; comment 6
mad r10, v10.x, c[a0.x + 35], r10.xyz
; comment 7
mov r4, v12
; comment 10
mul r11.w, -r11.z, c7
mov r11, v9
m4x4 oPos, v14, c32
mul r1.w, -r2.z, c47


rsq r1.w, r2.x
rsq r6.w, r6.x
; comment 5
mad r9, v10.x, c[a0.x + 19], r0.xyz
mad r7, v11.x, c[a0.x + 81], r7.xyz
// another comment
; comment 1
mov r8, v0
// another comment

mov r2, v8
mul r8.w, -r2.z, c67
mov r11, v1
rsq r5.w, r2.x
add r5.xy, r6, c20.w
// another comment
mov r10, v7

// another comment
mov r0, v6
; comment 4
// another comment
; comment 9
m4x4 oPos, v1, c25
rsq r11.w, r8.x
mov r11, v5
dp4 oPos.x, v7, c50
; comment 10
dp4 oPos.x, v4, c43
// another comment
// another comment
mul r0.w, -r6.z, c45
add r3.xy, r6, c26.w
rsq r6.w, r5.x
// another comment
mov r11, v0
m4x4 oPos, v14, c64

rsq r1.w, r0.x
mul r7.w, -r2.z, c25

dp4 oPos.x, v14, c77
// another comment
m4x4 oPos, v2, c55
rsq r0.w, r11.x
mul r6.w, -r6.z, c51
// another comment
; comment 1
; comment 4
mad r9, v4.x, c[a0.x + 67], r7.xyz
mad r11, v0.x, c[a0.x + 15], r0.xyz
mov r3, v12
mul r6.w, -r2.z, c79

// another comment
rsq r8.w, r5.x
m4x4 oPos, v8, c72
rsq r2.w, r2.x
m4x4 oPos, v4, c27
m4x4 oPos, v11, c1
add r11.xy, r3, c70.w
dp4 oPos.x, v2, c9
// another comment
// another comment
mad r5, v7.x, c[a0.x + 39], r4.xyz
dp4 oPos.x, v14, c72
// another comment
mov r9, v10
m4x4 oPos, v1, c69
m4x4 oPos, v9, c6
mov r1, v3
rsq r6.w, r0.x
add r0.xy, r2, c16.w

add r5.xy, r9, c7.w
mul r1.w, -r10.z, c44
dp4 oPos.x, v15, c41
dp4 oPos.x, v2, c81

mul r2.w, -r9.z, c21
// another comment
// another comment
; comment 4
dp4 oPos.x, v0, c3
// another comment

dp4 oPos.x, v4, c74
// another comment
mul r9.w, -r10.z, c35
; comment 5
dp4 oPos.x, v1, c87
m4x4 oPos, v5, c52
dp4 oPos.x, v12, c32
add r9.xy, r11, c29.w
m4x4 oPos, v2, c80
rsq r6.w, r3.x
rsq r5.w, r1.x
mad r7, v6.x, c[a0.x + 46], r11.xyz
dp4 oPos.x, v6, c47
m4x4 oPos, v11, c85



dp4 oPos.x, v0, c23
add r10.xy, r7, c25.w
m4x4 oPos, v11, c60
// another comment
mad r3, v2.x, c[a0.x + 78], r5.xyz
mov r3, v3
mad r1, v8.x, c[a0.x + 42], r6.xyz
; comment 9
mad r0, v6.x, c[a0.x + 69], r6.xyz
m4x4 oPos, v9, c27
mov r11, v0
mad r4, v5.x, c[a0.x + 39], r6.xyz
rsq r5.w, r7.x
mad r10, v11.x, c[a0.x + 56], r2.xyz
add r0.xy, r11, c73.w
rsq r6.w, r10.x
m4x4 oPos, v4, c55
mov r5, v11
m4x4 oPos, v0, c28
mov r11, v8
add r7.xy, r9, c69.w
mad r3, v0.x, c[a0.x + 51], r10.xyz
add r7.xy, r2, c2.w
dp4 oPos.x, v7, c7
mov r2, v7
dp4 oPos.x, v11, c63
// another comment

mad r4, v12.x, c[a0.x + 7], r8.xyz
mul r3.w, -r8.z, c25
; comment 1
add r6.xy, r10, c75.w
rsq r9.w, r4.x
mov r11, v1
dp4 oPos.x, v5, c78
dp4 oPos.x, v1, c18
add r6.xy, r4, c43.w
// another comment
// another comment

mov r10, v5
mad r6, v15.x, c[a0.x + 35], r7.xyz
dp4 oPos.x, v4, c5
; comment 2
mad r5, v1.x, c[a0.x + 53], r5.xyz
mov r0, v4
; comment 5
rsq r9.w, r10.x
add r8.xy, r9, c32.w
m4x4 oPos, v2, c33
rsq r6.w, r3.x
// another comment
; comment 6


mad r8, v6.x, c[a0.x + 46], r6.xyz
m4x4 oPos, v8, c65
mul r0.w, -r7.z, c39
mul r4.w, -r0.z, c76
// another comment
add r6.xy, r9, c69.w
// another comment

rsq r2.w, r6.x
m4x4 oPos, v0, c0
dp4 oPos.x, v3, c46
rsq r4.w, r6.x
dp4 oPos.x, v5, c10
add r6.xy, r7, c56.w
; comment 2
add r4.xy, r2, c29.w
rsq r6.w, r7.x
m4x4 oPos, v5, c61
mad r5, v4.x, c[a0.x + 87], r10.xyz
rsq r10.w, r5.x
// another comment
// another comment
mad r5, v11.x, c[a0.x + 88], r5.xyz
mul r9.w, -r9.z, c0
m4x4 oPos, v11, c32
m4x4 oPos, v2, c23
mad r10, v15.x, c[a0.x + 75], r5.xyz
add r2.xy, r11, c54.w
mul r10.w, -r3.z, c39
mul r4.w, -r6.z, c62

mad r2, v4.x, c[a0.x + 6], r5.xyz
; comment 6
mov r6, v12
// another comment
dp4 oPos.x, v13, c59
dp4 oPos.x, v6, c65
dp4 oPos.x, v7, c10

mul r10.w, -r8.z, c56
// another comment
rsq r1.w, r7.x
rsq r8.w, r7.x
m4x4 oPos, v9, c68
m4x4 oPos, v13, c84
// another comment
mov r1, v8
m4x4 oPos, v1, c20
mul r5.w, -r10.z, c46

rsq r5.w, r9.x
// another comment
add r5.xy, r8, c40.w
mul r5.w, -r4.z, c83
mul r8.w, -r10.z, c71
// another comment
; comment 4
dp4 oPos.x, v11, c19
mad r2, v5.x, c[a0.x + 44], r11.xyz
// another comment
; comment 7
// another comment
rsq r7.w, r4.x

mov r6, v8

mul r9.w, -r4.z, c88
rsq r2.w, r11.x
mad r3, v9.x, c[a0.x + 34], r8.xyz
mad r7, v8.x, c[a0.x + 36], r1.xyz
add r5.xy, r10, c57.w
; comment 6
add r6.xy, r9, c42.w
; comment 6
// another comment
mov r9, v0
mov r3, v13
dp4 oPos.x, v11, c27
; comment 0
mad r11, v12.x, c[a0.x + 13], r7.xyz
dp4 oPos.x, v8, c76
m4x4 oPos, v14, c51
rsq r1.w, r1.x
mul r1.w, -r8.z, c61
m4x4 oPos, v15, c14
m4x4 oPos, v7, c0
mov r9, v0
rsq r8.w, r8.x
mov r4, v1
rsq r5.w, r2.x
dp4 oPos.x, v12, c43
mov r7, v7
mad r7, v14.x, c[a0.x + 8], r1.xyz
; comment 3
// another comment
// another comment
add r11.xy, r2, c54.w
mad r0, v5.x, c[a0.x + 4], r7.xyz
mul r0.w, -r2.z, c34
m4x4 oPos, v10, c17
mul r8.w, -r10.z, c69
mul r2.w, -r10.z, c48
mov r4, v13
rsq r10.w, r4.x
dp4 oPos.x, v4, c75
// another comment
mul r2.w, -r10.z, c85
; comment 3
add r8.xy, r1, c80.w
dp4 oPos.x, v15, c31
rsq r11.w, r7.x
m4x4 oPos, v1, c86

mad r0, v15.x, c[a0.x + 43], r4.xyz
m4x4 oPos, v8, c58
add r8.xy, r8, c89.w
dp4 oPos.x, v10, c34
mad r8, v6.x, c[a0.x + 3], r1.xyz
// another comment

mul r4.w, -r4.z, c16

add r4.xy, r6, c4.w
mov r1, v13
mad r5, v5.x, c[a0.x + 54], r5.xyz
dp4 oPos.x, v8, c53

rsq r8.w, r8.x
m4x4 oPos, v0, c41
dp4 oPos.x, v9, c46
// another comment
mad r9, v4.x, c[a0.x + 7], r1.xyz
// another comment
mad r7, v9.x, c[a0.x + 64], r9.xyz
dp4 oPos.x, v5, c5
mul r8.w, -r6.z, c4
mul r3.w, -r8.z, c65
rsq r3.w, r8.x
// another comment
; comment 2

rsq r0.w, r11.x
mul r0.w, -r3.z, c49
rsq r1.w, r3.x
rsq r10.w, r5.x
; comment 9
mul r7.w, -r0.z, c46
add r10.xy, r1, c71.w
rsq r3.w, r6.x
mul r11.w, -r5.z, c35
; comment 7
mad r8, v5.x, c[a0.x + 44], r8.xyz
; comment 8
mul r0.w, -r6.z, c6
add r11.xy, r3, c35.w
; comment 4
dp4 oPos.x, v4, c63
dp4 oPos.x, v5, c68
mov r0, v12
m4x4 oPos, v15, c2
mov r1, v5
rsq r6.w, r10.x
rsq r4.w, r6.x
add r7.xy, r11, c51.w

; comment 0
rsq r8.w, r4.x
// another comment

; comment 3
add r5.xy, r8, c77.w

rsq r2.w, r0.x
dp4 oPos.x, v5, c44
; comment 8
m4x4 oPos, v5, c60
mov r10, v12
add r6.xy, r1, c86.w
dp4 oPos.x, v9, c32
mov r8, v11
add r6.xy, r1, c16.w
add r1.xy, r0, c23.w
dp4 oPos.x, v13, c84
add r3.xy, r5, c71.w
// another comment


add r7.xy, r6, c38.w
; comment 11
// another comment
; comment 5
mad r5, v9.x, c[a0.x + 89], r9.xyz
; comment 9
rsq r2.w, r8.x
mul r1.w, -r9.z, c56
mul r1.w, -r10.z, c20
mad r7, v3.x, c[a0.x + 29], r2.xyz

m4x4 oPos, v15, c64
add r1.xy, r0, c8.w
add r6.xy, r10, c15.w
; comment 8
mov r8, v14
; comment 11
rsq r5.w, r4.x
dp4 oPos.x, v2, c69

mad r5, v7.x, c[a0.x + 78], r0.xyz
m4x4 oPos, v9, c41
// another comment
add r11.xy, r6, c12.w
rsq r11.w, r9.x

rsq r5.w, r10.x
add r6.xy, r9, c24.w
mov r4, v1
rsq r11.w, r10.x
rsq r7.w, r10.x
m4x4 oPos, v11, c12
; comment 10
mul r10.w, -r2.z, c67
// another comment

// another comment
add r4.xy, r0, c68.w
; comment 6
rsq r10.w, r8.x
// another comment
add r10.xy, r8, c35.w

mad r9, v6.x, c[a0.x + 30], r4.xyz
mad r3, v3.x, c[a0.x + 69], r5.xyz
m4x4 oPos, v8, c80
mov r10, v7
mad r2, v15.x, c[a0.x + 62], r0.xyz
dp4 oPos.x, v3, c69

mad r6, v6.x, c[a0.x + 6], r6.xyz
add r3.xy, r7, c35.w
mov r11, v7
mad r3, v5.x, c[a0.x + 70], r11.xyz
rsq r0.w, r8.x
add r9.xy, r5, c62.w
rsq r7.w, r6.x
m4x4 oPos, v15, c78
mad r9, v14.x, c[a0.x + 42], r0.xyz
mad r5, v9.x, c[a0.x + 21], r8.xyz

dp4 oPos.x, v13, c29
; comment 10
mov r9, v14
mov r8, v0
mov r6, v9
add r6.xy, r6, c24.w
dp4 oPos.x, v1, c55
dp4 oPos.x, v1, c24
mov r10, v11
mad r4, v8.x, c[a0.x + 57], r10.xyz
mad r4, v3.x, c[a0.x + 3], r10.xyz
dp4 oPos.x, v10, c73



mov r8, v1
mul r6.w, -r4.z, c44
m4x4 oPos, v4, c1
// another comment
; comment 2
mov r11, v13
mad r0, v5.x, c[a0.x + 58], r0.xyz
mul r7.w, -r8.z, c58
add r6.xy, r9, c62.w
; comment 10
// another comment
m4x4 oPos, v11, c62
; comment 3
add r1.xy, r4, c36.w
dp4 oPos.x, v2, c85
; comment 9
mad r3, v8.x, c[a0.x + 37], r6.xyz
rsq r0.w, r9.x
rsq r9.w, r9.x
mov r1, v6
; comment 3
mad r9, v6.x, c[a0.x + 17], r0.xyz
// another comment
mov r11, v10
rsq r11.w, r3.x
m4x4 oPos, v11, c70
; comment 10
m4x4 oPos, v8, c86
mov r1, v8
mov r7, v6
m4x4 oPos, v11, c42

mad r7, v3.x, c[a0.x + 5], r9.xyz
m4x4 oPos, v0, c49
mov r3, v13
rsq r11.w, r10.x
add r10.xy, r0, c27.w
mad r8, v5.x, c[a0.x + 19], r6.xyz
; comment 3
// another comment
dp4 oPos.x, v6, c45
rsq r3.w, r11.x
// another comment
mad r2, v4.x, c[a0.x + 28], r10.xyz
m4x4 oPos, v13, c19
dp4 oPos.x, v10, c27
m4x4 oPos, v1, c89
; comment 5
m4x4 oPos, v11, c33
mad r0, v7.x, c[a0.x + 59], r3.xyz
dp4 oPos.x, v10, c23
mul r3.w, -r10.z, c82
// another comment
mul r8.w, -r0.z, c74
mad r2, v13.x, c[a0.x + 75], r10.xyz
mul r5.w, -r1.z, c64
rsq r0.w, r2.x

dp4 oPos.x, v5, c17
; comment 11
add r5.xy, r2, c4.w
// another comment
rsq r7.w, r9.x
m4x4 oPos, v9, c38
dp4 oPos.x, v14, c52

mad r4, v8.x, c[a0.x + 70], r4.xyz
// another comment
dp4 oPos.x, v2, c38
mul r7.w, -r4.z, c60
// another comment
mov r11, v8
rsq r4.w, r9.x
mad r8, v0.x, c[a0.x + 38], r9.xyz
dp4 oPos.x, v2, c60
mov r7, v13
// another comment
dp4 oPos.x, v15, c27
mov r1, v0
// another comment
// another comment
add r10.xy, r7, c21.w
mad r4, v10.x, c[a0.x + 29], r6.xyz
mad r5, v11.x, c[a0.x + 4], r0.xyz

mul r11.w, -r9.z, c49
mul r11.w, -r11.z, c84
add r11.xy, r10, c28.w
mad r8, v15.x, c[a0.x + 85], r8.xyz
dp4 oPos.x, v0, c10

mad r1, v15.x, c[a0.x + 33], r9.xyz
mul r7.w, -r11.z, c75
mul r3.w, -r11.z, c88
mul r1.w, -r11.z, c14
mul r8.w, -r11.z, c38
// another comment
rsq r5.w, r6.x
; comment 6
rsq r4.w, r6.x
mad r11, v1.x, c[a0.x + 8], r6.xyz
rsq r5.w, r5.x
mad r8, v4.x, c[a0.x + 33], r8.xyz
// another comment
mad r0, v8.x, c[a0.x + 50], r5.xyz
; comment 2
m4x4 oPos, v13, c21
m4x4 oPos, v12, c56
m4x4 oPos, v2, c56
m4x4 oPos, v2, c45
mul r10.w, -r9.z, c27
m4x4 oPos, v15, c33
add r3.xy, r4, c15.w
mad r0, v8.x, c[a0.x + 33], r7.xyz
add r8.xy, r3, c49.w

; comment 5
mov r3, v9
; comment 2

dp4 oPos.x, v2, c68
mul r5.w, -r3.z, c57
m4x4 oPos, v12, c46
add r0.xy, r4, c33.w
dp4 oPos.x, v12, c44
rsq r10.w, r1.x
dp4 oPos.x, v9, c39
; comment 11
add r9.xy, r5, c73.w
mad r3, v2.x, c[a0.x + 61], r8.xyz
mad r8, v9.x, c[a0.x + 29], r10.xyz
mul r3.w, -r6.z, c27
mul r5.w, -r10.z, c35
m4x4 oPos, v10, c79
mad r0, v11.x, c[a0.x + 45], r11.xyz
; comment 9
dp4 oPos.x, v15, c50
mad r3, v2.x, c[a0.x + 83], r5.xyz
m4x4 oPos, v15, c62
// another comment
rsq r1.w, r10.x
// another comment
mov r3, v14
add r1.xy, r7, c87.w
add r8.xy, r10, c71.w
mul r5.w, -r7.z, c74
rsq r5.w, r3.x
rsq r6.w, r4.x
mul r1.w, -r11.z, c65

; comment 4
mad r1, v6.x, c[a0.x + 82], r5.xyz

m4x4 oPos, v4, c41
// another comment
dp4 oPos.x, v1, c28
rsq r0.w, r7.x
; comment 9
mad r0, v6.x, c[a0.x + 43], r10.xyz
add r7.xy, r10, c31.w
mad r8, v3.x, c[a0.x + 80], r4.xyz
add r10.xy, r6, c32.w
rsq r4.w, r8.x
mad r4, v2.x, c[a0.x + 23], r9.xyz
mov r8, v10
mul r0.w, -r8.z, c46
m4x4 oPos, v1, c65
dp4 oPos.x, v4, c15
rsq r8.w, r7.x
; comment 3
mul r6.w, -r11.z, c52
add r3.xy, r3, c22.w

// another comment
mul r2.w, -r7.z, c20
m4x4 oPos, v2, c88
mov r4, v15
m4x4 oPos, v9, c22
// another comment
add r6.xy, r5, c55.w

; comment 6
// another comment
mov r10, v5
mul r10.w, -r11.z, c48
dp4 oPos.x, v9, c1
dp4 oPos.x, v0, c8
mul r10.w, -r0.z, c31
mov r5, v6
; comment 6
dp4 oPos.x, v1, c57

add r0.xy, r6, c32.w
rsq r4.w, r6.x
add r10.xy, r10, c83.w
// another comment
dp4 oPos.x, v13, c1

mov r11, v8
dp4 oPos.x, v8, c11
mov r2, v4
// another comment

m4x4 oPos, v3, c2
; comment 5

add r4.xy, r0, c70.w
mov r1, v14
add r2.xy, r8, c71.w
mad r6, v6.x, c[a0.x + 55], r9.xyz

rsq r9.w, r1.x
mov r2, v7
dp4 oPos.x, v12, c75
m4x4 oPos, v7, c48
mad r3, v7.x, c[a0.x + 23], r11.xyz
// another comment
mul r3.w, -r2.z, c8
// another comment
m4x4 oPos, v7, c28
mul r3.w, -r5.z, c89

dp4 oPos.x, v14, c53
// another comment
dp4 oPos.x, v12, c57
mul r9.w, -r10.z, c61
mul r6.w, -r5.z, c68
m4x4 oPos, v8, c31
add r5.xy, r5, c26.w
mul r3.w, -r3.z, c71
mad r3, v9.x, c[a0.x + 53], r3.xyz
// another comment

; comment 9
mov r3, v1
// another comment

mul r4.w, -r10.z, c37
mul r3.w, -r0.z, c27
rsq r4.w, r6.x
add r4.xy, r11, c61.w
mov r6, v13
mul r3.w, -r10.z, c38
rsq r10.w, r6.x
dp4 oPos.x, v11, c62
mad r10, v0.x, c[a0.x + 67], r8.xyz
rsq r6.w, r3.x
; comment 8
m4x4 oPos, v11, c15
// another comment
// another comment

; comment 9
m4x4 oPos, v11, c22
mad r6, v11.x, c[a0.x + 66], r8.xyz
// another comment
add r10.xy, r10, c82.w
rsq r0.w, r2.x
mov r3, v6
// another comment

add r4.xy, r2, c74.w
; comment 11
mul r9.w, -r11.z, c28
mul r1.w, -r3.z, c62

mov r11, v9



m4x4 oPos, v2, c70
; comment 7
mul r8.w, -r11.z, c27
; comment 2
add r10.xy, r9, c49.w
mul r0.w, -r2.z, c4
// another comment
add r7.xy, r8, c72.w
dp4 oPos.x, v5, c50
// another comment
m4x4 oPos, v2, c22
m4x4 oPos, v14, c51
dp4 oPos.x, v2, c76
; comment 11
; comment 10
dp4 oPos.x, v11, c47

mov r6, v11

// another comment
mul r4.w, -r5.z, c27
mul r3.w, -r4.z, c87
add r3.xy, r5, c9.w
rsq r4.w, r11.x
mul r8.w, -r11.z, c13
; comment 3
mad r3, v3.x, c[a0.x + 43], r1.xyz
m4x4 oPos, v0, c56
m4x4 oPos, v1, c61
dp4 oPos.x, v3, c29
add r1.xy, r5, c35.w
add r2.xy, r3, c41.w
rsq r8.w, r5.x
mad r10, v5.x, c[a0.x + 89], r3.xyz

; comment 4
dp4 oPos.x, v14, c54
rsq r1.w, r7.x
mov r2, v9
mad r5, v2.x, c[a0.x + 70], r6.xyz
mov r10, v10
rsq r11.w, r2.x
dp4 oPos.x, v2, c15
mad r10, v5.x, c[a0.x + 89], r6.xyz
mul r4.w, -r4.z, c60
// another comment
mad r6, v13.x, c[a0.x + 25], r6.xyz

mad r4, v9.x, c[a0.x + 52], r7.xyz
m4x4 oPos, v9, c14
rsq r6.w, r4.x
mad r9, v10.x, c[a0.x + 49], r9.xyz
mad r1, v4.x, c[a0.x + 69], r0.xyz
dp4 oPos.x, v15, c30

mad r1, v6.x, c[a0.x + 25], r6.xyz
rsq r3.w, r4.x
mov r7, v11
mov r8, v0
// another comment
mov r3, v15

add r3.xy, r2, c21.w
add r10.xy, r4, c84.w
dp4 oPos.x, v9, c80
mul r7.w, -r7.z, c39
m4x4 oPos, v14, c35
mov r6, v1
m4x4 oPos, v9, c11
m4x4 oPos, v13, c46
mul r9.w, -r3.z, c28
mul r3.w, -r10.z, c35
; comment 9
mad r8, v13.x, c[a0.x + 66], r4.xyz
dp4 oPos.x, v3, c17
dp4 oPos.x, v0, c5
mul r0.w, -r5.z, c32
mul r11.w, -r4.z, c14
rsq r6.w, r0.x

mov r9, v9
// another comment
add r8.xy, r4, c25.w
dp4 oPos.x, v9, c55
dp4 oPos.x, v10, c39
add r8.xy, r10, c51.w
mul r4.w, -r0.z, c20

add r3.xy, r4, c38.w

dp4 oPos.x, v10, c27
mov r9, v7
// another comment
mad r3, v7.x, c[a0.x + 46], r9.xyz
mul r0.w, -r4.z, c2
// another comment
; comment 4
m4x4 oPos, v9, c22
mad r11, v11.x, c[a0.x + 58], r0.xyz
mad r8, v7.x, c[a0.x + 49], r9.xyz
dp4 oPos.x, v14, c27
add r10.xy, r10, c86.w
mov r5, v9
mul r4.w, -r6.z, c51
m4x4 oPos, v5, c66
m4x4 oPos, v10, c42
add r6.xy, r5, c87.w
rsq r1.w, r10.x

mul r9.w, -r11.z, c63
m4x4 oPos, v2, c22
mov r8, v0
mov r11, v7
mad r3, v10.x, c[a0.x + 6], r3.xyz
mul r2.w, -r11.z, c87
add r9.xy, r5, c49.w
mad r3, v13.x, c[a0.x + 4], r4.xyz
dp4 oPos.x, v10, c74
rsq r8.w, r7.x
// another comment
; comment 2
; comment 9
// another comment
rsq r5.w, r8.x
m4x4 oPos, v7, c54
mul r7.w, -r7.z, c14
rsq r3.w, r10.x
mov r8, v12
; comment 1


// another comment
rsq r10.w, r7.x
mad r10, v0.x, c[a0.x + 81], r7.xyz
// another comment
// another comment
dp4 oPos.x, v5, c67
m4x4 oPos, v5, c6

mov r8, v0
// another comment
rsq r2.w, r10.x

rsq r3.w, r5.x
mov r11, v3
mul r11.w, -r1.z, c82
mul r6.w, -r11.z, c32
mad r8, v0.x, c[a0.x + 5], r5.xyz

// another comment
add r2.xy, r6, c37.w
mov r10, v8

mul r4.w, -r4.z, c51
mad r11, v6.x, c[a0.x + 5], r4.xyz
mad r0, v12.x, c[a0.x + 71], r5.xyz
dp4 oPos.x, v0, c15
dp4 oPos.x, v14, c15
// another comment
add r5.xy, r2, c88.w
mov r1, v15
// another comment

// another comment
add r10.xy, r0, c46.w
// another comment
dp4 oPos.x, v5, c78
rsq r8.w, r2.x
mad r9, v2.x, c[a0.x + 34], r5.xyz
; comment 10
dp4 oPos.x, v12, c58
rsq r9.w, r2.x
m4x4 oPos, v2, c18
; comment 8
mov r5, v2
// another comment
add r8.xy, r6, c20.w
mov r8, v8
rsq r11.w, r11.x

; comment 8
dp4 oPos.x, v7, c55
m4x4 oPos, v9, c46
; comment 9
m4x4 oPos, v11, c48
rsq r11.w, r6.x
mov r9, v10
dp4 oPos.x, v8, c49
// another comment
mad r7, v5.x, c[a0.x + 76], r0.xyz

dp4 oPos.x, v4, c63
add r2.xy, r0, c55.w
m4x4 oPos, v14, c62
mul r6.w, -r7.z, c54
rsq r1.w, r5.x
add r11.xy, r10, c62.w
mad r3, v14.x, c[a0.x + 86], r9.xyz
mov r11, v3
mad r9, v5.x, c[a0.x + 35], r8.xyz
mul r11.w, -r2.z, c34
// another comment
rsq r3.w, r1.x
mov r4, v15
mul r11.w, -r8.z, c15
add r4.xy, r10, c3.w
rsq r1.w, r6.x

mul r8.w, -r1.z, c6
mul r1.w, -r7.z, c59
; comment 7
m4x4 oPos, v0, c89
// another comment
rsq r4.w, r11.x
dp4 oPos.x, v11, c70

mov r2, v15
mad r11, v3.x, c[a0.x + 12], r5.xyz


add r6.xy, r8, c71.w
dp4 oPos.x, v14, c6
m4x4 oPos, v3, c15
// another comment
mad r6, v8.x, c[a0.x + 5], r0.xyz
mad r6, v11.x, c[a0.x + 0], r9.xyz
rsq r11.w, r0.x
dp4 oPos.x, v13, c42
mad r2, v0.x, c[a0.x + 21], r0.xyz
mad r3, v6.x, c[a0.x + 85], r1.xyz
// another comment
rsq r8.w, r5.x
mad r4, v11.x, c[a0.x + 56], r10.xyz
// another comment
dp4 oPos.x, v9, c39
; comment 7

add r1.xy, r1, c81.w
dp4 oPos.x, v8, c73
m4x4 oPos, v10, c28

m4x4 oPos, v1, c88
rsq r7.w, r7.x
; comment 11
mad r0, v9.x, c[a0.x + 89], r9.xyz
add r1.xy, r0, c66.w
dp4 oPos.x, v15, c64
rsq r9.w, r7.x
mov r7, v13
rsq r3.w, r9.x
mov r8, v5
mul r9.w, -r6.z, c63
add r11.xy, r8, c73.w
dp4 oPos.x, v14, c60



; comment 4
// another comment
mul r4.w, -r2.z, c70
add r7.xy, r4, c38.w
mul r2.w, -r7.z, c16
add r2.xy, r9, c19.w
; comment 4
mul r9.w, -r2.z, c2
mad r11, v9.x, c[a0.x + 16], r11.xyz
mov r9, v11
mad r7, v11.x, c[a0.x + 60], r9.xyz
rsq r8.w, r4.x

// another comment
// another comment
mad r9, v13.x, c[a0.x + 55], r2.xyz
m4x4 oPos, v13, c3
rsq r4.w, r4.x
dp4 oPos.x, v9, c52
mul r9.w, -r7.z, c57
// another comment
dp4 oPos.x, v2, c20
mad r1, v8.x, c[a0.x + 52], r7.xyz
mul r9.w, -r3.z, c32
rsq r1.w, r0.x
// another comment
; comment 8
m4x4 oPos, v12, c59
mad r4, v12.x, c[a0.x + 55], r6.xyz
mul r2.w, -r4.z, c85
dp4 oPos.x, v0, c87

mov r10, v2
mad r1, v13.x, c[a0.x + 11], r1.xyz
mad r1, v6.x, c[a0.x + 31], r1.xyz
dp4 oPos.x, v11, c89
add r11.xy, r4, c26.w
mad r3, v12.x, c[a0.x + 11], r1.xyz
m4x4 oPos, v2, c54

; comment 2
mul r7.w, -r1.z, c17

mov r4, v10
rsq r3.w, r5.x
mad r1, v8.x, c[a0.x + 64], r9.xyz
rsq r6.w, r7.x
// another comment
// another comment

m4x4 oPos, v4, c83

rsq r7.w, r9.x

mov r6, v11
mul r0.w, -r11.z, c26
mov r11, v5
; comment 3
; comment 8
mul r11.w, -r2.z, c89
m4x4 oPos, v0, c61
mov r2, v1
dp4 oPos.x, v13, c15

rsq r8.w, r8.x
dp4 oPos.x, v6, c80
; comment 8
m4x4 oPos, v2, c34
add r6.xy, r7, c71.w

mul r5.w, -r5.z, c60

rsq r10.w, r7.x
// another comment
// another comment
mul r6.w, -r10.z, c43
mul r7.w, -r8.z, c6
mul r5.w, -r3.z, c59
m4x4 oPos, v4, c81
mul r8.w, -r3.z, c80
// another comment
// another comment
; comment 8
; comment 0
mul r10.w, -r11.z, c11
dp4 oPos.x, v7, c17



m4x4 oPos, v3, c86
// another comment
mov r5, v6
mov r8, v13
mov r10, v11
; comment 11
mad r9, v3.x, c[a0.x + 75], r10.xyz
dp4 oPos.x, v8, c84
add r7.xy, r1, c45.w
mad r10, v6.x, c[a0.x + 3], r8.xyz
mov r8, v1
mad r7, v3.x, c[a0.x + 43], r10.xyz
dp4 oPos.x, v15, c6
add r10.xy, r3, c31.w
m4x4 oPos, v0, c51
; comment 4
add r5.xy, r6, c44.w
m4x4 oPos, v3, c79
m4x4 oPos, v13, c70
dp4 oPos.x, v9, c8
mad r1, v3.x, c[a0.x + 60], r6.xyz
rsq r0.w, r11.x
add r7.xy, r5, c9.w
add r6.xy, r2, c56.w
add r4.xy, r8, c28.w
; comment 11

// another comment
add r8.xy, r10, c19.w
; comment 0
add r0.xy, r5, c76.w
mad r6, v1.x, c[a0.x + 1], r1.xyz
m4x4 oPos, v13, c10
dp4 oPos.x, v1, c82
m4x4 oPos, v3, c59
add r10.xy, r10, c60.w
mul r8.w, -r0.z, c19
m4x4 oPos, v5, c14
mov r11, v14
// another comment
mad r10, v14.x, c[a0.x + 9], r3.xyz
mad r8, v1.x, c[a0.x + 43], r10.xyz
mul r1.w, -r9.z, c81
dp4 oPos.x, v6, c2
m4x4 oPos, v14, c58

// another comment
add r5.xy, r4, c73.w
mad r9, v1.x, c[a0.x + 27], r4.xyz
mad r4, v9.x, c[a0.x + 44], r5.xyz
m4x4 oPos, v5, c63
mov r2, v14

dp4 oPos.x, v12, c49
// another comment
; comment 0
add r9.xy, r10, c56.w
add r6.xy, r1, c21.w
dp4 oPos.x, v5, c12
mov r9, v13
rsq r8.w, r1.x
mov r0, v2
// another comment
mov r9, v15
rsq r0.w, r7.x
// another comment

rsq r1.w, r7.x
dp4 oPos.x, v13, c4
mov r8, v1
dp4 oPos.x, v15, c85
add r4.xy, r1, c11.w
mov r10, v0

add r9.xy, r4, c25.w
// another comment
// another comment

mul r8.w, -r5.z, c75
add r8.xy, r1, c40.w
rsq r0.w, r9.x
mul r9.w, -r9.z, c36
mad r11, v2.x, c[a0.x + 40], r9.xyz
// another comment
m4x4 oPos, v10, c52
mad r9, v1.x, c[a0.x + 56], r4.xyz

m4x4 oPos, v15, c77
mad r8, v13.x, c[a0.x + 2], r6.xyz
; comment 7
add r9.xy, r0, c6.w
m4x4 oPos, v10, c74
mad r6, v6.x, c[a0.x + 8], r5.xyz
m4x4 oPos, v14, c77
; comment 6
rsq r0.w, r3.x
dp4 oPos.x, v14, c16
mad r10, v9.x, c[a0.x + 9], r7.xyz
rsq r9.w, r7.x
// another comment
mul r10.w, -r5.z, c52
// another comment

mul r0.w, -r1.z, c51
add r1.xy, r0, c20.w
mad r0, v0.x, c[a0.x + 44], r4.xyz
add r7.xy, r6, c58.w
add r8.xy, r10, c24.w
rsq r5.w, r4.x
m4x4 oPos, v15, c36

rsq r7.w, r0.x
dp4 oPos.x, v1, c35
// another comment
mul r0.w, -r10.z, c2

; comment 7
mul r5.w, -r7.z, c77
; comment 3
rsq r0.w, r3.x

dp4 oPos.x, v9, c8
// another comment
// another comment
add r5.xy, r8, c11.w

dp4 oPos.x, v2, c83
dp4 oPos.x, v14, c43
mad r2, v15.x, c[a0.x + 4], r2.xyz
// another comment
rsq r9.w, r7.x
add r4.xy, r0, c86.w
rsq r3.w, r2.x
mov r6, v9
mad r7, v3.x, c[a0.x + 70], r11.xyz
mov r9, v3
mul r3.w, -r4.z, c25
// another comment
; comment 7
m4x4 oPos, v11, c14
dp4 oPos.x, v2, c76
mul r1.w, -r7.z, c49

mov r8, v3
m4x4 oPos, v14, c26
; comment 1
add r5.xy, r6, c72.w
; comment 4
mad r5, v3.x, c[a0.x + 77], r8.xyz
m4x4 oPos, v0, c36
m4x4 oPos, v3, c60
mad r5, v5.x, c[a0.x + 4], r1.xyz
mul r1.w, -r1.z, c43
mov r2, v12
rsq r9.w, r2.x
mul r1.w, -r4.z, c41
dp4 oPos.x, v10, c40
mov r6, v1
add r1.xy, r1, c35.w
mad r10, v3.x, c[a0.x + 29], r11.xyz
rsq r0.w, r5.x
m4x4 oPos, v4, c14
mul r4.w, -r11.z, c37
m4x4 oPos, v2, c71
rsq r2.w, r4.x
; comment 1
; comment 7

mad r11, v3.x, c[a0.x + 49], r11.xyz
mul r11.w, -r8.z, c34
// another comment
rsq r4.w, r6.x
mad r5, v9.x, c[a0.x + 3], r4.xyz

mad r11, v14.x, c[a0.x + 5], r3.xyz
mad r1, v7.x, c[a0.x + 14], r5.xyz
rsq r8.w, r7.x
// another comment

; comment 8
mad r0, v5.x, c[a0.x + 55], r9.xyz
mov r5, v9
mov r7, v7
m4x4 oPos, v15, c48
; comment 3
mov r0, v6
// another comment
mov r7, v12
dp4 oPos.x, v12, c75
// another comment

mul r4.w, -r6.z, c5
rsq r11.w, r1.x
mad r0, v4.x, c[a0.x + 78], r0.xyz

mul r6.w, -r11.z, c39
mul r10.w, -r3.z, c45
// another comment
; comment 9

; comment 7
; comment 2
; comment 10
m4x4 oPos, v14, c36
mul r6.w, -r7.z, c20
mov r9, v13
mul r11.w, -r0.z, c7
mov r6, v0
mad r4, v7.x, c[a0.x + 82], r9.xyz
// another comment
// another comment
mul r11.w, -r5.z, c26
// another comment
mul r9.w, -r9.z, c83
mad r9, v10.x, c[a0.x + 74], r1.xyz
rsq r11.w, r5.x
add r5.xy, r3, c37.w
rsq r11.w, r8.x
m4x4 oPos, v5, c70
dp4 oPos.x, v3, c18
mov r4, v3
mad r0, v4.x, c[a0.x + 24], r1.xyz
mul r5.w, -r6.z, c63
mad r8, v1.x, c[a0.x + 42], r9.xyz
mad r11, v9.x, c[a0.x + 30], r0.xyz
mul r1.w, -r6.z, c55
m4x4 oPos, v9, c44
// another comment

mad r11, v0.x, c[a0.x + 84], r5.xyz
add r6.xy, r2, c2.w
; comment 5
add r8.xy, r10, c6.w
mul r8.w, -r10.z, c70
add r2.xy, r1, c50.w
rsq r9.w, r1.x
dp4 oPos.x, v12, c41

// another comment
m4x4 oPos, v13, c67

mad r2, v15.x, c[a0.x + 27], r6.xyz
dp4 oPos.x, v13, c83
; comment 7
add r2.xy, r7, c22.w
rsq r8.w, r0.x
// another comment
mad r11, v2.x, c[a0.x + 66], r1.xyz
; comment 5
dp4 oPos.x, v0, c43
; comment 3
dp4 oPos.x, v0, c29

mad r4, v9.x, c[a0.x + 23], r11.xyz
dp4 oPos.x, v13, c54
; comment 7
; comment 5
rsq r2.w, r9.x
add r6.xy, r1, c31.w
add r10.xy, r11, c59.w
rsq r6.w, r2.x
add r8.xy, r6, c7.w
add r8.xy, r6, c50.w
add r2.xy, r6, c79.w

mov r9, v13
dp4 oPos.x, v13, c60
add r7.xy, r0, c36.w
// another comment
; comment 4
; comment 2
// another comment

mov r7, v4
mul r4.w, -r4.z, c87
mad r0, v3.x, c[a0.x + 15], r10.xyz
// another comment
; comment 7


add r4.xy, r10, c68.w
mul r2.w, -r2.z, c45
mov r2, v3
// another comment
m4x4 oPos, v7, c28
dp4 oPos.x, v3, c45
mad r11, v1.x, c[a0.x + 29], r6.xyz
m4x4 oPos, v11, c60
; comment 7
mov r7, v6


mul r6.w, -r6.z, c17
// another comment

rsq r2.w, r5.x
m4x4 oPos, v8, c2
// another comment
mul r6.w, -r4.z, c11
rsq r5.w, r4.x
mul r7.w, -r7.z, c11
rsq r8.w, r6.x
// another comment
dp4 oPos.x, v14, c30
mad r7, v7.x, c[a0.x + 27], r7.xyz
dp4 oPos.x, v5, c86

mad r5, v13.x, c[a0.x + 64], r10.xyz
dp4 oPos.x, v6, c83
rsq r10.w, r4.x
add r8.xy, r10, c83.w
// another comment
// another comment
mov r10, v8
// another comment
mul r6.w, -r2.z, c73
dp4 oPos.x, v3, c72
m4x4 oPos, v1, c27
m4x4 oPos, v12, c70
dp4 oPos.x, v3, c6
mov r5, v4

