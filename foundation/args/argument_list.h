#pragma once
// The program's arguments: one table per process, filled from the command line and argument
// files, and a search cursor that finds options and the values that follow them.

#include <cstdint>

class ArgumentListClass {
public:
    // Slots in the argument table; nothing is added past this many.
    static constexpr int MAX_ARGUMENTS = 256;
    // An argument file is read in pieces of at most this many characters.
    static constexpr int MAX_LINE_LENGTH = 253;

    ArgumentListClass(bool case_sensitive, bool whole_text);

    // Next argument matching the text (null repeats the last search), or null.
    const char* Find_Next(const char* text);
    // Value of the matched option: the text after offset characters of the matched argument, or
    // the next argument (from_next is then set true). Null when there is none.
    const char* Get_Value(int offset, bool* from_next = nullptr);
    // Fresh search for the option and the value after it.
    const char* Find_Value(const char* option);
    // Sets the value of the option, adding the option when it is missing.
    void Replace(const char* option, const char* value);
    // Removes the option and its value; false when the option has no value.
    bool Remove(const char* option);

    int Get_Current_Index() const { return CurrentIndex; }

    // Appends copies of the option and, when given, the value (both or neither).
    static void Add(const char* option, const char* value);
    // Splits the text into arguments; arguments that begin with the prefix name argument files.
    // Returns the number of arguments added.
    static int Parse_Command_Line(const char* text, const char* file_prefix);
    // Adds the lines of an argument file; false when it cannot be opened.
    static bool Read_Argument_File(const char* name);
    static void Clear();

    static int Get_Count();
    // The argument at the index, or null outside the table.
    static const char* Get_Argument(int index);

private:
    enum : uint32_t {
        FLAG_CASE_SENSITIVE = 1,
        FLAG_WHOLE_TEXT = 2,
    };

    bool Matches(const char* argument) const;

    int CurrentIndex;
    const char* SearchText;
    uint32_t Flags;
};
