#pragma once
// Micro-chunk fields of the sound save data, written value by value in little-endian order and
// read back only when the micro chunk has exactly the field's size.
//
// Texts: a micro chunk holds at most 255 bytes, so a text is written as one or more micro
// chunks of the same id. Every piece but the last holds 255 bytes of text; the last holds the
// rest and the terminating zero. A text shorter than 255 bytes is one micro chunk, as ever.
// The reader joins the pieces of one id until a piece that holds a zero.

#include "bytes/byte_order.h"
#include "foundation/chunks/chunk_reader.h"
#include "foundation/chunks/chunk_writer.h"
#include "math/matrix/mat34.h"
#include "math/vector/float3.h"

#include <cstdint>
#include <cstring>
#include <string>

class SoundChunkIOClass {
public:
    static constexpr uint32_t MAX_PIECE = 255;
    // Longest text a load keeps; the rest of a longer one is dropped.
    static constexpr size_t MAX_LOADED_TEXT = 32767;

    // Writing. Each returns false when the writer refused a byte.
    static bool Write_Bytes(ChunkWriterClass& writer, uint8_t id, const uint8_t* bytes,
                            uint32_t count) {
        bool ok = writer.Start_Micro_Chunk(id);
        ok = ok && (count == 0 || writer.Write(bytes, count) == count);
        return writer.Finish_Micro_Chunk() && ok;
    }
    static bool Write_U32(ChunkWriterClass& writer, uint8_t id, uint32_t value) {
        uint8_t bytes[4];
        ByteOrder::Put_U32(bytes, value);
        return Write_Bytes(writer, id, bytes, 4);
    }
    static bool Write_Int(ChunkWriterClass& writer, uint8_t id, int32_t value) {
        return Write_U32(writer, id, static_cast<uint32_t>(value));
    }
    static bool Write_Float(ChunkWriterClass& writer, uint8_t id, float value) {
        return Write_U32(writer, id, ByteOrder::Bits_From_Float(value));
    }
    static bool Write_Bool(ChunkWriterClass& writer, uint8_t id, bool value) {
        const uint8_t byte = value ? 1 : 0;
        return Write_Bytes(writer, id, &byte, 1);
    }
    static bool Write_Vector(ChunkWriterClass& writer, uint8_t id, const Float3Class& v) {
        uint8_t bytes[12];
        ByteOrder::Put_Float(bytes, v.x);
        ByteOrder::Put_Float(bytes + 4, v.y);
        ByteOrder::Put_Float(bytes + 8, v.z);
        return Write_Bytes(writer, id, bytes, 12);
    }
    static bool Write_Floats(ChunkWriterClass& writer, uint8_t id, const float* values, int count) {
        uint8_t bytes[MAX_PIECE];
        for (int i = 0; i < count; ++i) {
            ByteOrder::Put_Float(bytes + 4 * i, values[i]);
        }
        return Write_Bytes(writer, id, bytes, uint32_t(4 * count));
    }
    // Twelve floats, row after row.
    static bool Write_Matrix(ChunkWriterClass& writer, uint8_t id, const Mat34Class& m) {
        float values[12];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                values[r * 4 + c] = m.Row[r][c];
            }
        }
        return Write_Floats(writer, id, values, 12);
    }
    // The text and its terminating zero, in pieces of at most 255 bytes.
    static bool Write_Text(ChunkWriterClass& writer, uint8_t id, const char* text) {
        const char* rest = text != nullptr ? text : "";
        size_t left = std::strlen(rest) + 1;
        bool ok = true;
        while (left > 0 && ok) {
            const uint32_t piece = left > MAX_PIECE ? MAX_PIECE : uint32_t(left);
            ok = Write_Bytes(writer, id, reinterpret_cast<const uint8_t*>(rest), piece);
            rest += piece;
            left -= piece;
        }
        return ok;
    }

    // Reading, inside an entered micro chunk. A micro chunk of another size than the field's is
    // skipped (value unchanged, true); false only when the data ends before the field does.
    static bool Read_Field(ChunkReaderClass& reader, uint8_t* bytes, uint32_t size, bool& got) {
        got = false;
        if (reader.Get_Micro_Chunk_Length() != size) {
            return true;
        }
        got = reader.Read(bytes, size) == size;
        return got;
    }
    static bool Read_U32(ChunkReaderClass& reader, uint32_t& value) {
        uint8_t bytes[4];
        bool got = false;
        const bool intact = Read_Field(reader, bytes, 4, got);
        if (got) {
            value = ByteOrder::Get_U32(bytes);
        }
        return intact;
    }
    static bool Read_Int(ChunkReaderClass& reader, int32_t& value) {
        uint32_t raw = static_cast<uint32_t>(value);
        const bool intact = Read_U32(reader, raw);
        value = static_cast<int32_t>(raw);
        return intact;
    }
    static bool Read_Float(ChunkReaderClass& reader, float& value) {
        uint32_t raw = ByteOrder::Bits_From_Float(value);
        const bool intact = Read_U32(reader, raw);
        value = ByteOrder::Float_From_Bits(raw);
        return intact;
    }
    static bool Read_Bool(ChunkReaderClass& reader, bool& value) {
        uint8_t byte = 0;
        bool got = false;
        const bool intact = Read_Field(reader, &byte, 1, got);
        if (got) {
            value = byte != 0;
        }
        return intact;
    }
    static bool Read_Floats(ChunkReaderClass& reader, float* values, int count) {
        uint8_t bytes[MAX_PIECE];
        bool got = false;
        const bool intact = Read_Field(reader, bytes, uint32_t(4 * count), got);
        if (got) {
            for (int i = 0; i < count; ++i) {
                values[i] = ByteOrder::Get_Float(bytes + 4 * i);
            }
        }
        return intact;
    }
    static bool Read_Vector(ChunkReaderClass& reader, Float3Class& v) {
        float values[3] = {v.x, v.y, v.z};
        const bool intact = Read_Floats(reader, values, 3);
        v.Set(values[0], values[1], values[2]);
        return intact;
    }
    static bool Read_Matrix(ChunkReaderClass& reader, Mat34Class& m) {
        float values[12];
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                values[r * 4 + c] = m.Row[r][c];
            }
        }
        const bool intact = Read_Floats(reader, values, 12);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                m.Row[r][c] = values[r * 4 + c];
            }
        }
        return intact;
    }
    // One overload per field type, for the field tables below.
    static bool Write_Value(ChunkWriterClass& w, uint8_t id, uint32_t v) {
        return Write_U32(w, id, v);
    }
    static bool Write_Value(ChunkWriterClass& w, uint8_t id, int32_t v) {
        return Write_Int(w, id, v);
    }
    static bool Write_Value(ChunkWriterClass& w, uint8_t id, float v) {
        return Write_Float(w, id, v);
    }
    static bool Write_Value(ChunkWriterClass& w, uint8_t id, bool v) {
        return Write_Bool(w, id, v);
    }
    static bool Write_Value(ChunkWriterClass& w, uint8_t id, const Float3Class& v) {
        return Write_Vector(w, id, v);
    }
    static bool Write_Value(ChunkWriterClass& w, uint8_t id, const Mat34Class& v) {
        return Write_Matrix(w, id, v);
    }
    template <int N> static bool Write_Value(ChunkWriterClass& w, uint8_t id, const float (&v)[N]) {
        return Write_Floats(w, id, v, N);
    }
    static bool Read_Value(ChunkReaderClass& r, uint32_t& v) { return Read_U32(r, v); }
    static bool Read_Value(ChunkReaderClass& r, int32_t& v) { return Read_Int(r, v); }
    static bool Read_Value(ChunkReaderClass& r, float& v) { return Read_Float(r, v); }
    static bool Read_Value(ChunkReaderClass& r, bool& v) { return Read_Bool(r, v); }
    static bool Read_Value(ChunkReaderClass& r, Float3Class& v) { return Read_Vector(r, v); }
    static bool Read_Value(ChunkReaderClass& r, Mat34Class& v) { return Read_Matrix(r, v); }
    template <int N> static bool Read_Value(ChunkReaderClass& r, float (&v)[N]) {
        return Read_Floats(r, v, N);
    }

    // A record lists its micro-chunk fields once, in save order, as
    //   template <class Self, class Visitor> static void Visit_Fields(Self& self, Visitor& v)
    // calling v(id, self.Field) for each; these visitors save and load through that list.
    class FieldWriterClass {
    public:
        explicit FieldWriterClass(ChunkWriterClass& writer) : Writer(writer) {}
        template <class T> void operator()(uint8_t id, const T& value) {
            Ok = Ok && Write_Value(Writer, id, value);
        }
        ChunkWriterClass& Writer;
        bool Ok = true;
    };
    class FieldReaderClass {
    public:
        FieldReaderClass(ChunkReaderClass& reader, uint8_t id) : Reader(reader), Id(id) {}
        template <class T> void operator()(uint8_t id, T& value) {
            if (!Found && id == Id) {
                Found = true;
                Ok = Read_Value(Reader, value);
            }
        }
        ChunkReaderClass& Reader;
        uint8_t Id;
        bool Found = false;
        bool Ok = true;
    };
    template <class Record>
    static bool Save_Fields(ChunkWriterClass& writer, const Record& record) {
        FieldWriterClass fields(writer);
        Record::Visit_Fields(record, fields);
        return fields.Ok;
    }
    // Reads the micro chunks of the entered chunk into the record's fields; an id the table does
    // not list goes to other(id), which returns false on damage.
    template <class Record, class Other>
    static bool Load_Fields(ChunkReaderClass& reader, Record& record, Other&& other) {
        bool ok = true;
        while (reader.Enter_Micro_Chunk()) {
            FieldReaderClass field(reader, reader.Get_Micro_Chunk_Id());
            Record::Visit_Fields(record, field);
            ok = (field.Found ? field.Ok : other(field.Id)) && ok;
            reader.Leave_Micro_Chunk();
        }
        return ok && Is_Chunk_Done(reader);
    }
    template <class Record> static bool Load_Fields(ChunkReaderClass& reader, Record& record) {
        return Load_Fields(reader, record, [](uint8_t) { return true; });
    }
    // Enters each chunk at the reader's level and hands its id to each(id), which returns false
    // on damage; true when all of them read whole.
    template <class Each> static bool Load_Chunks(ChunkReaderClass& reader, Each&& each) {
        bool ok = true;
        while (reader.Enter_Chunk()) {
            ok = each(reader.Get_Chunk_Id()) && ok;
            reader.Leave_Chunk();
        }
        return ok && Is_Chunk_Done(reader);
    }
    // Chunk outer holding what save_inner writes, then chunk variables with the record's fields.
    template <class SaveInner, class Record>
    static bool Save_Layer(ChunkWriterClass& writer, uint32_t outer, SaveInner&& save_inner,
                           uint32_t variables, const Record& record) {
        bool ok = writer.Start_Chunk(outer) && save_inner();
        ok = writer.Finish_Chunk() && ok;
        ok = ok && writer.Start_Chunk(variables) && Save_Fields(writer, record);
        return writer.Finish_Chunk() && ok;
    }

    // True when the current chunk was read to its end (a loop over its contents stopped at the
    // end rather than at damage).
    static bool Is_Chunk_Done(const ChunkReaderClass& reader) {
        return reader.Get_Consumed() == reader.Get_Chunk_Length();
    }

    // Joins the pieces of one text. A piece that arrives after a finished text starts a new one.
    class TextReaderClass {
    public:
        // False when the data ends inside the piece.
        bool Read_Piece(ChunkReaderClass& reader) {
            if (Finished) {
                Text.clear();
                Finished = false;
            }
            Seen = true;
            char bytes[MAX_PIECE];
            const uint32_t length = reader.Get_Micro_Chunk_Length();
            if (length > 0 && reader.Read(bytes, length) != length) {
                Finished = true; // a short read ends the text
                return false;
            }
            const void* zero = std::memchr(bytes, 0, length);
            const size_t used =
                zero != nullptr ? size_t(static_cast<const char*>(zero) - bytes) : size_t(length);
            const size_t room = MAX_LOADED_TEXT - Text.size();
            Text.append(bytes, used < room ? used : room);
            Finished = zero != nullptr || length < MAX_PIECE;
            return true;
        }
        bool Was_Seen() const { return Seen; }
        const std::string& Get_Text() const { return Text; }

    private:
        std::string Text;
        bool Finished = false;
        bool Seen = false;
    };
};
