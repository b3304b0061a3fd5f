#pragma once
// Result record of every sweep. Handed to a series of sweeps, it keeps the nearest hit: a sweep
// stores only a fraction below the stored one.

#include "math/vector/float3.h"

#include <cstdint>

struct SweepHitStruct {
    bool Start_Inside = false; // set by sweeps, never cleared
    float Fraction = 1.0f;
    Float3Class Normal = Float3Class(0, 0, 0);
    int32_t Surface_Type = 0; // written by the mesh polygon tests only
    bool Compute_Contact = false;
    Float3Class Contact_Point = Float3Class(0, 0, 0);

    // Stores a hit at fraction when it is nearer than the stored one (or as near, with
    // accept_equal); the contact point only while Compute_Contact is set. True when stored.
    bool Record_Hit(float fraction, const Float3Class& normal, const Float3Class& contact,
                    bool accept_equal = false) {
        if (fraction < Fraction || (accept_equal && fraction == Fraction)) {
            Fraction = fraction;
            Normal = normal;
            if (Compute_Contact) {
                Contact_Point = contact;
            }
            return true;
        }
        return false;
    }
};
