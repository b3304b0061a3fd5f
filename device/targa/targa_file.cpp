// Opening and closing, the held buffers and the held file.
#include "device/targa/targa_file.h"

#include "bytes/byte_order.h"
#include "device/targa/targa_layout.h"

#include <cstring>

TargaFileClass::TargaFileClass() = default;

// Owned buffers are freed, while borrowed ones stay with their callers.
TargaFileClass::~TargaFileClass() {
    Close();
}

int32_t TargaFileClass::Open(const char* name, int32_t mode) {
    if (Is_File_Open()) {
        // The read position is kept, so a following Load goes on from just after the header.
        if (Mode == mode) {
            return TGA_OK;
        }
        File_Close();
    }
    Mode = mode;
    // Cleared so Get_Extension does not report the area of a file read earlier.
    Flags &= ~FLAG_HAS_EXTENSION;

    // An unknown mode or a failed file open ends as TGA_ERROR_OPEN.
    int32_t result = TGA_ERROR_OPEN;
    switch (mode) {
    case TGA_READ:
        if (File_Open_Read(name)) {
            result = Open_Read();
        }
        break;
    case TGA_WRITE:
        if (File_Open_Write(name)) {
            result = TGA_OK;
        }
        break;
    case TGA_READ_WRITE:
        if (File_Open_Read_Write(name)) {
            // Read-write mode reads no footer, so its data runs to the end of the file.
            result = Read_Header();
        }
        break;
    default:
        break;
    }
    // On any failure no file is left held.
    if (result != TGA_OK) {
        File_Close();
    }
    return result;
}

int32_t TargaFileClass::Open_Read() {
    const int32_t size = File->Get_Size();
    // A file shorter than the footer cannot be parsed.
    if (size < FOOTER_SIZE || File_Seek(-FOOTER_SIZE, FileClass::SEEK_FROM_END) < 0) {
        return TGA_ERROR_READ;
    }
    uint8_t footer[FOOTER_SIZE];
    if (File_Read(footer, FOOTER_SIZE) != FOOTER_SIZE) {
        return TGA_ERROR_READ;
    }
    // The image data ends where the extension area or the footer begins.
    int64_t data_end = size;
    // Read before the signature test but used only when the signature matches; without a match,
    // the data runs to the end of the file.
    const uint32_t extension_offset = ByteOrder::Get_U32(footer + TargaLayout::FOOTER_EXTENSION);
    if (std::memcmp(footer + TargaLayout::FOOTER_SIGNATURE, TargaLayout::SIGNATURE,
                    TargaLayout::SIGNATURE_LENGTH) == 0) {
        data_end = size - FOOTER_SIZE;
        if (extension_offset != 0) {
            Flags |= FLAG_HAS_EXTENSION;
            // All 495 bytes must be readable, so an extension offset closer than that to the end
            // of the file fails.
            if (extension_offset > uint32_t(size) ||
                File_Seek(int32_t(extension_offset), FileClass::SEEK_FROM_START) < 0 ||
                File_Read(Extension, EXTENSION_SIZE) != EXTENSION_SIZE) {
                return TGA_ERROR_READ;
            }
            // Example: size 10000 with the footer at 9974 and the extension at 9479 gives a data
            // end of 9479. An offset inside the header leaves the end at the footer.
            if (extension_offset >= uint32_t(HEADER_SIZE) && extension_offset < data_end) {
                data_end = extension_offset;
            }
        }
    }
    // The header is read from the start, which Read_Header's position check relies on.
    if (File_Seek(0, FileClass::SEEK_FROM_START) != 0) {
        return TGA_ERROR_READ;
    }
    const int32_t result = Read_Header();
    // Replaces Read_Header's count, which runs to the end of the file. Example: a data end of 9479
    // and an IDLength of 0 give 9461.
    DataLeft = result == TGA_OK ? data_end - (HEADER_SIZE + Header.IDLength) : 0;
    return result;
}

int32_t TargaFileClass::Read_Header() {
    uint8_t bytes[HEADER_SIZE];
    if (File_Read(bytes, HEADER_SIZE) != HEADER_SIZE) {
        return TGA_ERROR_READ;
    }
    TargaFormat::Read_Header(bytes, &Header);
    // Seek returns the new position, which must land just past the ID field.
    if (Header.IDLength != 0 &&
        File_Seek(Header.IDLength, FileClass::SEEK_FROM_CURRENT) != HEADER_SIZE + Header.IDLength) {
        return TGA_ERROR_READ;
    }
    // Open_Read narrows this afterwards; read-write mode keeps it.
    DataLeft = int64_t(File->Get_Size()) - (HEADER_SIZE + Header.IDLength);
    return TGA_OK;
}

bool TargaFileClass::Read_Data(void* buffer, int64_t count) {
    // Bounded by DataLeft and by File_Read's int32 count; a short read fails and leaves DataLeft
    // unchanged.
    if (count < 0 || count > DataLeft || count > INT32_MAX ||
        File_Read(buffer, int32_t(count)) != int32_t(count)) {
        return false;
    }
    DataLeft -= count;
    return true;
}

bool TargaFileClass::Skip_Data(int64_t count) {
    if (count < 0 || count > DataLeft) {
        return false;
    }
    const int32_t start = File_Seek(0, FileClass::SEEK_FROM_CURRENT);
    // The new position must equal start plus count, so a seek stopped at the end of the file
    // fails.
    if (start < 0 || File_Seek(int32_t(count), FileClass::SEEK_FROM_CURRENT) != start + count) {
        return false;
    }
    DataLeft -= count;
    return true;
}

void TargaFileClass::Close() {
    File_Close();
    Free_Palette();
    Free_Image();
}

void TargaFileClass::Free_Image() {
    // A borrowed buffer is only dropped, never deleted.
    if ((Flags & FLAG_OWN_IMAGE) != 0) {
        delete[] Image;
    }
    Flags &= ~FLAG_OWN_IMAGE;
    Image = nullptr;
    ImageCapacity = 0;
}

void TargaFileClass::Free_Palette() {
    if ((Flags & FLAG_OWN_PALETTE) != 0) {
        delete[] Palette;
    }
    Flags &= ~FLAG_OWN_PALETTE;
    Palette = nullptr;
    PaletteCapacity = 0;
}

void* TargaFileClass::Set_Image(void* pixels, size_t capacity) {
    // The borrowed buffer goes back to the caller; an owned one is deleted by Free_Image, so null
    // is returned.
    void* previous = (Flags & FLAG_OWN_IMAGE) != 0 ? nullptr : Image;
    Free_Image();
    Image = static_cast<uint8_t*>(pixels);
    // Free_Image cleared FLAG_OWN_IMAGE, so the new buffer counts as borrowed and Close will not
    // delete it.
    ImageCapacity = capacity;
    return previous;
}

void* TargaFileClass::Set_Palette(void* palette, size_t capacity) {
    void* previous = (Flags & FLAG_OWN_PALETTE) != 0 ? nullptr : Palette;
    Free_Palette();
    Palette = static_cast<uint8_t*>(palette);
    PaletteCapacity = capacity;
    return previous;
}

const uint8_t* TargaFileClass::Get_Extension() const {
    // Set only when a read-mode open found a nonzero extension offset in a signed footer.
    return (Flags & FLAG_HAS_EXTENSION) != 0 ? Extension : nullptr;
}

void TargaFileClass::X_Flip() {
    // Works over Image with the current Header, so the header must describe that buffer.
    TargaFormat::X_Flip(Image, Header);
}

void TargaFileClass::Y_Flip() {
    TargaFormat::Y_Flip(Image, Header);
}

void TargaFileClass::Reverse_Pixel_Bytes() {
    TargaFormat::Reverse_Pixel_Bytes(Image, Header);
}

bool TargaFileClass::File_Open_Read(const char* name) {
    // Reading uses one provider, while writing and read-write use the other.
    return Take_File(Current_File_Provider, name, FileClass::READ);
}

bool TargaFileClass::File_Open_Write(const char* name) {
    return Take_File(Output_File_Provider, name, FileClass::WRITE);
}

bool TargaFileClass::File_Open_Read_Write(const char* name) {
    return Take_File(Output_File_Provider, name, FileClass::READ_WRITE);
}

bool TargaFileClass::Take_File(FileProviderClass* provider, const char* name, int32_t rights) {
    // A file already held is closed and returned before another is taken.
    File_Close();
    if (name == nullptr || provider == nullptr) {
        return false;
    }
    // Set before Get_File, so the failure path can hand the file back to this provider.
    Provider = provider;
    File = provider->Get_File(name);
    // Writing makes the file; reading needs one that exists.
    if (File == nullptr || (rights != FileClass::WRITE && !File->Exists()) ||
        File->Open(rights) == 0) {
        File_Close();
        return false;
    }
    return true;
}

int32_t TargaFileClass::File_Seek(int32_t offset, int32_t origin) {
    // Without a file, seeks give -1 and reads and writes give 0, so callers' checks fail.
    return File != nullptr ? File->Seek(offset, origin) : -1;
}

int32_t TargaFileClass::File_Read(void* buffer, int32_t count) {
    return File != nullptr ? File->Read(buffer, count) : 0;
}

int32_t TargaFileClass::File_Write(const void* buffer, int32_t count) {
    return File != nullptr ? File->Write(buffer, count) : 0;
}

void TargaFileClass::File_Close() {
    if (File != nullptr) {
        File->Close();
        if (Provider != nullptr) {
            Provider->Return_File(File);
        }
    }
    Clear_File();
}

// Forgets the file without closing it or returning it to its provider.
void TargaFileClass::Clear_File() {
    File = nullptr;
    Provider = nullptr;
}

// Hands the result back unchanged.
int32_t Targa_Error_Hook(int32_t result) {
    return result;
}
