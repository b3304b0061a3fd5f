// Decodes outside bytes as a DER INTEGER into numbers of several sizes and checks that a
// decoded value encodes back to the same bytes or to a shorter, equal form.
#include "foundation/crypto/big_bytes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) {
        return 0;
    }
    const std::vector<uint8_t> input(data, data + size);
    for (int n : {1, 4, 64}) {
        std::vector<uint32_t> number(static_cast<size_t>(n), 0x5A5A5A5Au);
        const std::vector<uint32_t> before = number;
        if (!Decode_DER_Integer(number.data(), input.data(), n, input.size())) {
            if (number != before) {
                std::abort();
            }
            continue;
        }
        std::vector<uint8_t> encoded(static_cast<size_t>(4 * n + 5));
        const int length = Encode_DER_Integer(number.data(), encoded.data(), n);
        std::vector<uint32_t> again(static_cast<size_t>(n), 0);
        if (length <= 0 || !Decode_DER_Integer(again.data(), encoded.data(), n, length) ||
            again != number) {
            std::abort();
        }
    }
    return 0;
}
