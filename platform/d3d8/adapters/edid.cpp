/*
 * Extracts sizes and refresh rates from the 128-byte EDID base block after checking its fixed
 * header and its checksum. Read_Edid_Timings walks the three timing areas in block order: the
 * established bits, eight standard timing pairs and four detailed descriptors. Each helper appends
 * to the same list, so repeats are possible and the caller merges them. Bytes past the first block
 * are never read.
 */
#include "d3d8/adapters/edid.h"

#include "bytes/byte_order.h"

namespace d3d8_adapters {

namespace {

constexpr size_t BLOCK_SIZE = 128;

// Bits of bytes 35..37, most significant bit first.
constexpr EdidTiming ESTABLISHED[17] = {
    {720, 400, 70},  {720, 400, 88},  {640, 480, 60},  {640, 480, 67},   {640, 480, 72},
    {640, 480, 75},  {800, 600, 56},  {800, 600, 60},  {800, 600, 72},   {800, 600, 75},
    {832, 624, 75},  {0, 0, 0}, // 1024x768 interlaced: not offered
    {1024, 768, 60}, {1024, 768, 70}, {1024, 768, 75}, {1280, 1024, 75}, {1152, 870, 75},
};

// Width is (first byte + 31) * 8, so 0xD1 (209) gives 1920. The top two bits of the second byte
// pick the aspect ratio: code 3 gives 1920*9/16 = 1080. The low six bits are added to 60, so 0
// gives 60 Hz.
void Add_Standard_Timing(const uint8_t* pair, uint8_t revision, std::vector<EdidTiming>* out) {
    // A first byte of 0 would give a width of 248; it marks an empty slot, as does the pair 0x01
    // 0x01.
    if ((pair[0] == 0x01 && pair[1] == 0x01) || pair[0] == 0x00) {
        return; // unused slot
    }
    const unsigned width = (pair[0] + 31u) * 8u;
    unsigned height = 0;
    switch (pair[1] >> 6) {
    case 0:
        // Aspect code 0 means 16:10 from EDID revision 3 on, and 1:1 before it.
        height = revision >= 3 ? width * 10 / 16 : width;
        break;
    case 1:
        height = width * 3 / 4;
        break;
    case 2:
        height = width * 4 / 5;
        break;
    default:
        height = width * 9 / 16;
        break;
    }
    out->push_back({width, height, (pair[1] & 0x3Fu) + 60u});
}

void Add_Detailed_Timing(const uint8_t* d, std::vector<EdidTiming>* out) {
    const unsigned clock = ByteOrder::Get_U16(d); // 10 kHz units; 0 marks a display descriptor
    if (clock == 0) {
        return;
    }
    if (d[17] & 0x80) {
        return; // interlaced
    }
    // Each of width, height and the two blanking values takes its low eight bits from its own byte
    // and four high bits from a shared byte.
    const unsigned width = d[2] | ((d[4] & 0xF0u) << 4);
    const unsigned h_blank = d[3] | ((d[4] & 0x0Fu) << 8);
    const unsigned height = d[5] | ((d[7] & 0xF0u) << 4);
    const unsigned v_blank = d[6] | ((d[7] & 0x0Fu) << 8);
    const unsigned long long total =
        static_cast<unsigned long long>(width + h_blank) * (height + v_blank);
    if (width == 0 || height == 0 || total == 0) {
        return;
    }
    // Refresh is the pixel clock divided by the pixels per frame, rounded to nearest by adding
    // half the total. Worked: clock 14850 gives 148,500,000 Hz; a frame of 1920+280 by 1080+45 is
    // 2200*1125 = 2,475,000 pixels; (148,500,000 + 1,237,500) / 2,475,000 = 60.
    const unsigned long long hertz = static_cast<unsigned long long>(clock) * 10000ull;
    const unsigned refresh = static_cast<unsigned>((hertz + total / 2) / total);
    if (refresh == 0) {
        return;
    }
    out->push_back({width, height, refresh});
}

} // namespace

std::vector<EdidTiming> Read_Edid_Timings(const uint8_t* data, size_t size) {
    std::vector<EdidTiming> timings;
    static const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (data == nullptr || size < BLOCK_SIZE) {
        return timings;
    }
    // All 128 bytes must add up to 0 modulo 256; the header is compared in the same pass.
    uint8_t sum = 0;
    for (size_t i = 0; i < BLOCK_SIZE; ++i) {
        sum = static_cast<uint8_t>(sum + data[i]);
        if (i < 8 && data[i] != header[i]) {
            return timings;
        }
    }
    if (sum != 0) {
        return timings;
    }
    // Bit i of the table sits in byte 35 + i/8 under mask 0x80 >> (i%8): i = 10 reads byte 36 with
    // mask 0x20. The entry with width 0 is skipped even when its bit is set.
    for (int i = 0; i < 17; ++i) {
        const uint8_t byte = data[35 + i / 8];
        if ((byte & (0x80 >> (i % 8))) && ESTABLISHED[i].width != 0) {
            timings.push_back(ESTABLISHED[i]);
        }
    }
    // Byte 19 holds the EDID revision, which only the standard timings need.
    const uint8_t revision = data[19];
    for (int i = 0; i < 8; ++i) {
        Add_Standard_Timing(data + 38 + 2 * i, revision, &timings);
    }
    for (int i = 0; i < 4; ++i) {
        Add_Detailed_Timing(data + 54 + 18 * i, &timings);
    }
    return timings;
}

} // namespace d3d8_adapters
