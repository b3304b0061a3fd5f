/*
 * Turns render-state and texture-stage-state codes, and their values, into diagnostic text. A
 * state's row supplies its name and a value kind. The kind indexes VALUE_FORMATS, which picks a
 * Printer and, for enumerations and flag sets, a table of enumerators spelled by NAMED. Print
 * builds a std::string, which the public functions assign into a PooledStringClass. The DX8Wrapper
 * members at the end forward to DX8StateNames.
 */
#include "device/state/dx8_state_names.h"

#include "d3d8/d3d8_render_state_table.h"
#include "d3d8/d3d8_stage_state_table.h"
#include "device/wrapper/dx8_wrapper.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace {

// A value and the text printed for it. Find and Print scan these arrays front to back, and the
// first match wins, so if two entries share a value the earlier name prints.
struct Name {
    DWORD Value;
    const char* Text;
};

// An enumerator and its own spelling.
#define NAMED(value)                                                                               \
    Name {                                                                                         \
        value, #value                                                                              \
    }

// Whole-value enumerations, matched exactly by the Enumeration printer.
constexpr Name TEXTURE_OPS[] = {
    NAMED(D3DTOP_DISABLE),
    NAMED(D3DTOP_SELECTARG1),
    NAMED(D3DTOP_SELECTARG2),
    NAMED(D3DTOP_MODULATE),
    NAMED(D3DTOP_MODULATE2X),
    NAMED(D3DTOP_MODULATE4X),
    NAMED(D3DTOP_ADD),
    NAMED(D3DTOP_ADDSIGNED),
    NAMED(D3DTOP_ADDSIGNED2X),
    NAMED(D3DTOP_SUBTRACT),
    NAMED(D3DTOP_ADDSMOOTH),
    NAMED(D3DTOP_BLENDDIFFUSEALPHA),
    NAMED(D3DTOP_BLENDTEXTUREALPHA),
    NAMED(D3DTOP_BLENDFACTORALPHA),
    NAMED(D3DTOP_BLENDTEXTUREALPHAPM),
    NAMED(D3DTOP_BLENDCURRENTALPHA),
    NAMED(D3DTOP_PREMODULATE),
    NAMED(D3DTOP_MODULATEALPHA_ADDCOLOR),
    NAMED(D3DTOP_MODULATECOLOR_ADDALPHA),
    NAMED(D3DTOP_MODULATEINVALPHA_ADDCOLOR),
    NAMED(D3DTOP_MODULATEINVCOLOR_ADDALPHA),
    NAMED(D3DTOP_BUMPENVMAP),
    NAMED(D3DTOP_BUMPENVMAPLUMINANCE),
    NAMED(D3DTOP_DOTPRODUCT3),
    NAMED(D3DTOP_MULTIPLYADD),
    NAMED(D3DTOP_LERP),
};
// The low bits selected by D3DTA_SELECTMASK name the argument's source; the modifier bits in
// TEXTURE_ARG_FLAGS are tested separately and printed after it.
constexpr Name TEXTURE_ARGS[] = {NAMED(D3DTA_DIFFUSE), NAMED(D3DTA_CURRENT),  NAMED(D3DTA_TEXTURE),
                                 NAMED(D3DTA_TFACTOR), NAMED(D3DTA_SPECULAR), NAMED(D3DTA_TEMP)};
constexpr Name TEXTURE_ARG_FLAGS[] = {NAMED(D3DTA_COMPLEMENT), NAMED(D3DTA_ALPHAREPLICATE)};
constexpr Name FILTERS[] = {NAMED(D3DTEXF_NONE),      NAMED(D3DTEXF_POINT),
                            NAMED(D3DTEXF_LINEAR),    NAMED(D3DTEXF_ANISOTROPIC),
                            NAMED(D3DTEXF_FLATCUBIC), NAMED(D3DTEXF_GAUSSIANCUBIC)};
constexpr Name ADDRESSES[] = {NAMED(D3DTADDRESS_WRAP), NAMED(D3DTADDRESS_MIRROR),
                              NAMED(D3DTADDRESS_CLAMP), NAMED(D3DTADDRESS_BORDER),
                              NAMED(D3DTADDRESS_MIRRORONCE)};
// D3DTTFF_PROJECTED is not listed: the TransformFlags printer masks it off before the lookup and
// appends it on its own.
constexpr Name TRANSFORM_FLAGS[] = {NAMED(D3DTTFF_DISABLE), NAMED(D3DTTFF_COUNT1),
                                    NAMED(D3DTTFF_COUNT2), NAMED(D3DTTFF_COUNT3),
                                    NAMED(D3DTTFF_COUNT4)};
constexpr Name ZBUFFERS[] = {NAMED(D3DZB_FALSE), NAMED(D3DZB_TRUE), NAMED(D3DZB_USEW)};
constexpr Name FILLS[] = {NAMED(D3DFILL_POINT), NAMED(D3DFILL_WIREFRAME), NAMED(D3DFILL_SOLID)};
constexpr Name SHADES[] = {NAMED(D3DSHADE_FLAT), NAMED(D3DSHADE_GOURAUD), NAMED(D3DSHADE_PHONG)};
constexpr Name BLENDS[] = {
    NAMED(D3DBLEND_ZERO),           NAMED(D3DBLEND_ONE),          NAMED(D3DBLEND_SRCCOLOR),
    NAMED(D3DBLEND_INVSRCCOLOR),    NAMED(D3DBLEND_SRCALPHA),     NAMED(D3DBLEND_INVSRCALPHA),
    NAMED(D3DBLEND_DESTALPHA),      NAMED(D3DBLEND_INVDESTALPHA), NAMED(D3DBLEND_DESTCOLOR),
    NAMED(D3DBLEND_INVDESTCOLOR),   NAMED(D3DBLEND_SRCALPHASAT),  NAMED(D3DBLEND_BOTHSRCALPHA),
    NAMED(D3DBLEND_BOTHINVSRCALPHA)};
constexpr Name CULLS[] = {NAMED(D3DCULL_NONE), NAMED(D3DCULL_CW), NAMED(D3DCULL_CCW)};
constexpr Name COMPARES[] = {NAMED(D3DCMP_NEVER),        NAMED(D3DCMP_LESS),
                             NAMED(D3DCMP_EQUAL),        NAMED(D3DCMP_LESSEQUAL),
                             NAMED(D3DCMP_GREATER),      NAMED(D3DCMP_NOTEQUAL),
                             NAMED(D3DCMP_GREATEREQUAL), NAMED(D3DCMP_ALWAYS)};
constexpr Name FOGS[] = {NAMED(D3DFOG_NONE), NAMED(D3DFOG_EXP), NAMED(D3DFOG_EXP2),
                         NAMED(D3DFOG_LINEAR)};
constexpr Name STENCIL_OPS[] = {NAMED(D3DSTENCILOP_KEEP),    NAMED(D3DSTENCILOP_ZERO),
                                NAMED(D3DSTENCILOP_REPLACE), NAMED(D3DSTENCILOP_INCRSAT),
                                NAMED(D3DSTENCILOP_DECRSAT), NAMED(D3DSTENCILOP_INVERT),
                                NAMED(D3DSTENCILOP_INCR),    NAMED(D3DSTENCILOP_DECR)};
constexpr Name COLOR_SOURCES[] = {NAMED(D3DMCS_MATERIAL), NAMED(D3DMCS_COLOR1),
                                  NAMED(D3DMCS_COLOR2)};
constexpr Name VERTEX_BLENDS[] = {NAMED(D3DVBF_DISABLE),  NAMED(D3DVBF_1WEIGHTS),
                                  NAMED(D3DVBF_2WEIGHTS), NAMED(D3DVBF_3WEIGHTS),
                                  NAMED(D3DVBF_TWEENING), NAMED(D3DVBF_0WEIGHTS)};
constexpr Name PATCH_EDGES[] = {NAMED(D3DPATCHEDGE_DISCRETE), NAMED(D3DPATCHEDGE_CONTINUOUS)};
constexpr Name MONITOR_TOKENS[] = {NAMED(D3DDMT_ENABLE), NAMED(D3DDMT_DISABLE)};
constexpr Name BLEND_OPS[] = {NAMED(D3DBLENDOP_ADD), NAMED(D3DBLENDOP_SUBTRACT),
                              NAMED(D3DBLENDOP_REVSUBTRACT), NAMED(D3DBLENDOP_MIN),
                              NAMED(D3DBLENDOP_MAX)};
// These two are bit masks, printed by the Flags printer as one name per set bit, not matched as a
// whole value.
constexpr Name WRAP_FLAGS[] = {NAMED(D3DWRAP_U), NAMED(D3DWRAP_V), NAMED(D3DWRAP_W)};
constexpr Name COLOR_WRITE_FLAGS[] = {
    NAMED(D3DCOLORWRITEENABLE_RED), NAMED(D3DCOLORWRITEENABLE_GREEN),
    NAMED(D3DCOLORWRITEENABLE_BLUE), NAMED(D3DCOLORWRITEENABLE_ALPHA)};

#undef NAMED

// Returns the text of the first entry equal to value, or null when none matches. The template
// takes the length from the array type, so tables need no terminator.
template <size_t N> const char* Find(const Name (&table)[N], DWORD value) {
    for (const Name& name : table) {
        if (name.Value == value) {
            return name.Text;
        }
    }
    return nullptr;
}

// How a state's value is printed.
enum class Printer {
    None,
    Switch,
    Hex,
    Count,
    Enumeration,
    Flags,
    TextureArgument,
    TransformFlags,
};

// Table and Size are set only for the Enumeration and Flags printers; TextureArgument and
// TransformFlags use their fixed tables instead.
struct ValueFormat {
    Printer Kind;
    const Name* Table = nullptr;
    size_t Size = 0;
};

// Takes the table's length from its array type, so a row cannot pair a table with the wrong size.
template <size_t N> constexpr ValueFormat Listed(Printer kind, const Name (&table)[N]) {
    return ValueFormat{kind, table, N};
}

// The raw value is printed as a signed decimal, so 0xFFFFFFFF prints "UNKNOWN (-1)". The longest
// result, "UNKNOWN (-2147483648)", fits the buffer.
std::string Unknown_Value(DWORD value) {
    char text[32];
    std::snprintf(text, sizeof text, "UNKNOWN (%d)", int(value));
    return text;
}

// Each case returns its own text; None, and any kind not handled, falls out of the switch to the
// plain "UNKNOWN".
std::string Print(const ValueFormat& format, DWORD value) {
    char text[32];
    switch (format.Kind) {
    case Printer::Switch:
        // Any value other than zero counts as true, so 2 prints "TRUE".
        return value != 0 ? "TRUE" : "FALSE";
    case Printer::Hex:
        // Lower-case hex with no padding: 0xFF00FF00 prints "0xff00ff00", and 5 prints "0x5".
        std::snprintf(text, sizeof text, "0x%x", unsigned(value));
        return text;
    case Printer::Count:
        // Converted to int first, so 0xFFFFFFFF prints "-1".
        std::snprintf(text, sizeof text, "%d", int(value));
        return text;
    case Printer::Enumeration:
        // Only an exact match on the whole value names it; anything else prints "UNKNOWN (n)".
        for (size_t i = 0; i < format.Size; ++i) {
            if (format.Table[i].Value == value) {
                return format.Table[i].Text;
            }
        }
        return Unknown_Value(value);
    case Printer::Flags: {
        // Each set flag appends "|NAME", so the text starts with a bar: D3DWRAP_U plus D3DWRAP_V
        // gives "|D3DWRAP_U|D3DWRAP_V". A value with none of the listed bits gives an empty
        // string, and bits outside the table are left out without a mark.
        std::string flags;
        for (size_t i = 0; i < format.Size; ++i) {
            if ((value & format.Table[i].Value) != 0) {
                flags += "|";
                flags += format.Table[i].Text;
            }
        }
        return flags;
    }
    case Printer::TextureArgument: {
        // The source is found from the select bits alone. An unknown source prints the whole
        // value, modifier bits included, as "UNKNOWN (n)", and the modifier names are still
        // appended after it.
        const char* argument = Find(TEXTURE_ARGS, value & D3DTA_SELECTMASK);
        std::string out = argument != nullptr ? argument : Unknown_Value(value);
        for (const Name& flag : TEXTURE_ARG_FLAGS) {
            if ((value & flag.Value) != 0) {
                out += "|";
                out += flag.Text;
            }
        }
        return out;
    }
    case Printer::TransformFlags: {
        // Masking off the projected bit lets D3DTTFF_COUNT3 with D3DTTFF_PROJECTED match COUNT3,
        // printing "D3DTTFF_COUNT3|D3DTTFF_PROJECTED". An unknown count prints the unmasked value.
        const char* count = Find(TRANSFORM_FLAGS, value & ~DWORD(D3DTTFF_PROJECTED));
        std::string out = count != nullptr ? count : Unknown_Value(value);
        if ((value & D3DTTFF_PROJECTED) != 0) {
            out += "|D3DTTFF_PROJECTED";
        }
        return out;
    }
    case Printer::None:
        break;
    }
    return "UNKNOWN";
}

using Kind = D3D8StateValue;

// Of is kept so In_Kind_Order can prove that row i describes kind i, because Format_Of indexes the
// table by the kind's number.
struct KindFormat {
    Kind Of;
    ValueFormat Format;
};

// How each kind of state value prints, in kind order.
constexpr KindFormat VALUE_FORMATS[] = {
    {Kind::FLOAT, {Printer::None}},
    {Kind::LINE_PATTERN, {Printer::None}},
    {Kind::PATCH_ORDER, {Printer::None}},
    {Kind::SWITCH, {Printer::Switch}},
    {Kind::COLOUR, {Printer::Hex}},
    {Kind::MASK, {Printer::Hex}},
    {Kind::NUMBER, {Printer::Count}},
    {Kind::Z_BUFFER, Listed(Printer::Enumeration, ZBUFFERS)},
    {Kind::FILL, Listed(Printer::Enumeration, FILLS)},
    {Kind::SHADE, Listed(Printer::Enumeration, SHADES)},
    {Kind::BLEND, Listed(Printer::Enumeration, BLENDS)},
    {Kind::CULL, Listed(Printer::Enumeration, CULLS)},
    {Kind::COMPARE, Listed(Printer::Enumeration, COMPARES)},
    {Kind::FOG, Listed(Printer::Enumeration, FOGS)},
    {Kind::STENCIL_OP, Listed(Printer::Enumeration, STENCIL_OPS)},
    {Kind::MATERIAL_SOURCE, Listed(Printer::Enumeration, COLOR_SOURCES)},
    {Kind::VERTEX_BLEND, Listed(Printer::Enumeration, VERTEX_BLENDS)},
    {Kind::PATCH_EDGE, Listed(Printer::Enumeration, PATCH_EDGES)},
    {Kind::MONITOR_TOKEN, Listed(Printer::Enumeration, MONITOR_TOKENS)},
    {Kind::BLEND_OP, Listed(Printer::Enumeration, BLEND_OPS)},
    {Kind::WRAP, Listed(Printer::Flags, WRAP_FLAGS)},
    {Kind::COLOUR_WRITE, Listed(Printer::Flags, COLOR_WRITE_FLAGS)},
    {Kind::TEXTURE_OP, Listed(Printer::Enumeration, TEXTURE_OPS)},
    {Kind::TEXTURE_ARGUMENT, {Printer::TextureArgument}},
    {Kind::FILTER, Listed(Printer::Enumeration, FILTERS)},
    {Kind::ADDRESS, Listed(Printer::Enumeration, ADDRESSES)},
    {Kind::TRANSFORM_FLAGS, {Printer::TransformFlags}},
};

constexpr bool In_Kind_Order() {
    for (size_t kind = 0; kind < std::size(VALUE_FORMATS); ++kind) {
        if (size_t(VALUE_FORMATS[kind].Of) != kind) {
            return false;
        }
    }
    return true;
}
// With the order check below, adding a kind to D3D8StateValue fails to compile until a row for it
// is added in the same place.
static_assert(std::size(VALUE_FORMATS) == size_t(Kind::COUNT), "one format per kind");
static_assert(In_Kind_Order(), "formats in kind order");

// A state's name and value format; "UNKNOWN" for a value that is not a state.
template <typename Row> const char* Name_Of(const Row* row) {
    // A null row gives "UNKNOWN". The template only needs name and kind members, so render and
    // stage rows share these helpers.
    return row != nullptr ? row->name : "UNKNOWN";
}

template <typename Row> ValueFormat Format_Of(const Row* row) {
    // A null row gets Printer::None, so its value prints the plain "UNKNOWN" rather than a number.
    return row != nullptr ? VALUE_FORMATS[size_t(row->kind)].Format : ValueFormat{Printer::None};
}

} // namespace

namespace DX8StateNames {

const char* Render_State_Name(D3DRENDERSTATETYPE state) {
    return Name_Of(D3D8_Render_State(state));
}

const char* Texture_Stage_State_Name(D3DTEXTURESTAGESTATETYPE state) {
    return Name_Of(D3D8_Stage_State(state));
}

void Render_State_Value_Name(PooledStringClass& text, D3DRENDERSTATETYPE state, DWORD value) {
    // Print returns a temporary std::string, so its c_str() pointer is valid only until this
    // statement ends; the assignment to text is where the characters are taken.
    text = Print(Format_Of(D3D8_Render_State(state)), value).c_str();
}

void Texture_Stage_State_Value_Name(PooledStringClass& text, D3DTEXTURESTAGESTATETYPE state,
                                    DWORD value) {
    text = Print(Format_Of(D3D8_Stage_State(state)), value).c_str();
}

} // namespace DX8StateNames

// The DX8Wrapper members add nothing; each forwards its arguments unchanged to DX8StateNames.
const char* DX8Wrapper::Get_Render_State_Name(D3DRENDERSTATETYPE state) {
    return DX8StateNames::Render_State_Name(state);
}

const char* DX8Wrapper::Get_Texture_Stage_State_Name(D3DTEXTURESTAGESTATETYPE state) {
    return DX8StateNames::Texture_Stage_State_Name(state);
}

void DX8Wrapper::Get_Render_State_Value_Name(PooledStringClass& text, D3DRENDERSTATETYPE state,
                                             DWORD value) {
    DX8StateNames::Render_State_Value_Name(text, state, value);
}

void DX8Wrapper::Get_Texture_Stage_State_Value_Name(PooledStringClass& text,
                                                    D3DTEXTURESTAGESTATETYPE state, DWORD value) {
    DX8StateNames::Texture_Stage_State_Value_Name(text, state, value);
}
