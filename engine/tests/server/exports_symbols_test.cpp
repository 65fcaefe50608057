// Other clients bind to the exports by their decorated names, so those names,
// and the signatures behind them, must not drift.
#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

#include "server/exports.h"

namespace {

// name, decorated parameter code, function type (written as the demangler
// prints its parameters).
#define ZUQAI_EXPORT_TABLE(X)                                 \
  X(ChangeMinimumRelevance, "Ps", void(short*))               \
  X(ChangeQuestionFrequencyValue, "Ps", void(short*))         \
  X(ChangeRelatedWordValue, "Ps", void(short*))               \
  X(ChangeSameWordValue, "Ps", void(short*))                  \
  X(ChangeScopeValue, "Ps", void(short*))                     \
  X(SetEgoValue, "Ps", void(short*))                          \
  X(SetHornyValue, "Ps", void(short*))                        \
  X(SetLoveValue, "Ps", void(short*))                         \
  X(SetIdea1Value, "Ps", void(short*))                        \
  X(SetIdea2Value, "Ps", void(short*))                        \
  X(SetIdea3Value, "Ps", void(short*))                        \
  X(SetIdea4Value, "Ps", void(short*))                        \
  X(SetIdea5Value, "Ps", void(short*))                        \
  X(SetIdea6Value, "Ps", void(short*))                        \
  X(SetIdea7Value, "Ps", void(short*))                        \
  X(SetIdea8Value, "Ps", void(short*))                        \
  X(SetIdea9Value, "Ps", void(short*))                        \
  X(SetIdea10Value, "Ps", void(short*))                       \
  X(SetIdea1Text, "Pc", void(char*))                          \
  X(SetIdea2Text, "Pc", void(char*))                          \
  X(SetIdea3Text, "Pc", void(char*))                          \
  X(SetIdea4Text, "Pc", void(char*))                          \
  X(SetIdea5Text, "Pc", void(char*))                          \
  X(SetIdea6Text, "Pc", void(char*))                          \
  X(SetIdea7Text, "Pc", void(char*))                          \
  X(SetIdea8Text, "Pc", void(char*))                          \
  X(SetIdea9Text, "Pc", void(char*))                          \
  X(SetIdea10Text, "Pc", void(char*))                         \
  X(SetIndependence, "Ps", void(short*))                      \
  X(SetRelType, "Pi", void(int*))                             \
  X(SetWW3Multiplier, "Ps", void(short*))                     \
  X(SetUsersName, "Pc", void(char*))                          \
  X(SetMemoryType, "Pc", void(char*))                         \
  X(SetTrivs1, "Pc", void(char*))                             \
  X(SetTrivs2, "Pc", void(char*))                             \
  X(SetTrivs3, "Pc", void(char*))                             \
  X(LearningEnable, "v", void())                              \
  X(LearningDisable, "v", void())                             \
  X(WordWeightsEnable, "v", void())                           \
  X(WordWeightsDisable, "v", void())                          \
  X(GoFig, "v", void())                                       \
  X(WordWeightsEnabled, "v", bool())                          \
  X(GetIndependence, "v", int())                              \
  X(GetDT3LeftToGo, "v", int())                               \
  X(GetBotsNameLength, "v", int())                            \
  X(GetUsersNameLength, "v", int())                           \
  X(GetDT2Length, "v", int())                                 \
  X(GetDT3Length, "v", int())                                 \
  X(GetDT3ParseResultLength, "v", int())                      \
  X(GetMemoryLength, "v", int())                              \
  X(GetUsersName, "v", char*())                               \
  X(GetBotsName, "Pc", void(char*))                           \
  X(GetDT2String, "Pc", void(char*))                          \
  X(GetDT3String, "Pc", void(char*))                          \
  X(GetDT3ParseResult, "Pc", void(char*))                     \
  X(GetFinalOutMessage, "Pc", void(char*))                    \
  X(GetLastRawInMessages, "Pc", void(char*))                  \
  X(GetLastRawOutMessages, "Pc", void(char*))                 \
  X(GetRawOutMessage, "Pc", void(char*))                      \
  X(GetMemoryStringDirect, "Pc", void(char*))                 \
  X(GetMemoryString, "Pc", void(char*))                       \
  X(GetMemoryType, "Pc", void(char*))                         \
  X(GetRecNumber, "Pc", void(char*))                          \
  X(GetStatementBuffer, "Pc", void(char*))                    \
  X(FixPronouns, "Pc", void(char*))                           \
  X(SwitchYouMe, "Pc", void(char*))                           \
  X(GetWordFlagsMOBY, "Pc", void(char*))                      \
  X(GetWordFlagsMOBYB, "Pc", void(char*))                     \
  X(LoadMemory, "Pc", void(char*))                            \
  X(LoadMemoryDirect, "Pc", void(char*))                      \
  X(LoadDT2, "Pc", void(char*))                               \
  X(LoadDT3, "Pc", void(char*))                               \
  X(LoadDictionary, "Pc", void(char*))                        \
  X(LoadLastRawOutMessage, "Pc", void(char*))                 \
  X(LoadTrivials, "Pcs", void(char*, short))                  \
  X(LoadVexaPersonality, "PcS_S_", void(char*, char*, char*)) \
  X(SaveVexaPersonality, "PcS_S_", void(char*, char*, char*)) \
  X(LoadVexaSettings, "Pc", void(char*))                      \
  X(SaveVexaSettings, "Pc", void(char*))                      \
  X(AddSentenceToMemory, "Pc", void(char*))                   \
  X(ReplaceMemorySentence, "PcS_", void(char*, char*))        \
  X(ReplacePrevOutMessage, "Pc", void(char*))                 \
  X(ReplacePrevPrevOutMessage, "Pc", void(char*))             \
  X(ReplacePrevPrevPrevOutMessage, "Pc", void(char*))         \
  X(StartDT3Parse, "PcS_Ps", void(char*, char*, short*))      \
  X(StopDT3Parse, "v", void())

// The declarations callers compile against keep their exact types.
#define ZUQAI_CHECK_TYPE(name, code, ...) \
  static_assert(std::is_same_v<decltype(::name), __VA_ARGS__>, #name " changed its signature");
// Checked while compiling, against the declarations in the exports header. The type comes through
// a variadic parameter because the commas in one such as void(char*, short) would otherwise split
// it into several macro arguments.
ZUQAI_EXPORT_TABLE(ZUQAI_CHECK_TYPE)

struct Row {
  // The plain function name, without its length prefix.
  const char* name;
  // The parameter part of the decorated name. S_ refers back to the first compound type already
  // written, so "PcS_Ps" reads char*, char*, short*.
  const char* code;
  // The whole function type as text, including the return type, which the decorated name does not
  // carry.
  const char* type;
};

// Turning the type into text keeps a single blank after each comma, which is also how the
// demangler prints parameter lists. Writing a table row with different spacing inside the
// parentheses would make the name comparison fail.
#define ZUQAI_ROW(name, code, ...) {#name, code, #__VA_ARGS__},
// Built from the same table as the type checks, so a new row is covered by both the compile-time
// and the run-time tests.
constexpr Row kExports[] = {ZUQAI_EXPORT_TABLE(ZUQAI_ROW)};

// Follows the Itanium scheme: _Z, the length of the name, the name, then the parameter code.
// SetMemoryType has 13 letters and takes a char*, which gives _Z13SetMemoryTypePc. A changed
// return type would leave this symbol as it is; only the static checks above notice it.
std::string Mangled(const Row& row) { return "_Z" + std::to_string(std::strlen(row.name)) + row.name + row.code; }

std::string Demangled(const std::string& symbol) {
  int status = 0;
  // The demangler allocates its result with malloc, so the pointer is released with free and not
  // with delete.
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status),
                                                   &std::free);
  // A symbol that cannot be read gives an empty string, which fails the caller's comparison
  // instead of crashing on a null pointer.
  return status == 0 ? std::string(text.get()) : std::string();
}

TEST(ExportSymbols, TheTableHoldsEveryExportOnce) {
  std::set<std::string> names;
  // The set drops repeated names, so equal sizes below mean that no row appears twice.
  for (const Row& row : kExports) names.insert(row.name);
  // A fixed count, so adding or dropping an export has to be a deliberate change here as well.
  EXPECT_EQ(std::size(kExports), 86u);
  EXPECT_EQ(names.size(), std::size(kExports));
}

TEST(ExportSymbols, TheLibraryExportsEveryFunctionUnderItsDecoratedName) {
  const std::string path = VEXA_BINARY_DIR "/lib/libZUQAi.so";
  // RTLD_NOW resolves the library's function references at once, so a missing one fails here and
  // not in the middle of a call. RTLD_LOCAL keeps its symbols out of the global scope, and the
  // lookups below go through this handle.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();

  for (const Row& row : kExports) {
    // Adds the export's name to the message of a failure in this round.
    SCOPED_TRACE(row.name);
    const std::string symbol = Mangled(row);
    // The code in the table is what the signature decorates to.
    const std::string type = row.type;
    // Cutting at the first parenthesis removes the return type. For GetUsersName the type char*()
    // leaves (), and the demangled text must be GetUsersName(). This ties the hand-written code to
    // the hand-written type.
    EXPECT_EQ(Demangled(symbol), row.name + type.substr(type.find('(')));

    // Looked up by the exact decorated text, just as a client bound to it would. A function
    // exported with C linkage or with other parameters would not be found.
    void* address = dlsym(library, symbol.c_str());
    ASSERT_NE(address, nullptr) << symbol;
    Dl_info info{};
    // dlsym also searches the libraries this one depends on, so finding an address does not yet
    // prove where it came from. dladdr names the file that holds it.
    ASSERT_NE(dladdr(address, &info), 0);
    // Compares only the part after the last slash. If there is no slash, rfind returns npos,
    // adding 1 wraps to 0, and the whole name is kept.
    EXPECT_EQ(std::string(info.dli_fname).substr(std::string(info.dli_fname).rfind('/') + 1), "libZUQAi.so");
  }

  // Called through the library's own symbols, the exports act on its engine.
  auto setType = reinterpret_cast<void (*)(char*)>(dlsym(library, "_Z13SetMemoryTypePc"));
  // The cast has to match the table's void(char*), since dlsym gives back a bare address and the
  // compiler cannot check the call.
  auto getType = reinterpret_cast<void (*)(char*)>(dlsym(library, "_Z13GetMemoryTypePc"));
  ASSERT_TRUE(setType && getType);
  // A writable array, because the export takes a char* and a string literal does not convert to
  // that.
  char code[] = "long";
  setType(code);
  // Seven x and a terminator. If the getter copied the four letters without ending the string, the
  // buffer would read "longxxx" and the comparison would fail.
  char buffer[8] = "xxxxxxx";
  getType(buffer);
  EXPECT_STREQ(buffer, "long");

  // Last, because setType and getType point into the library and must not be called after it is
  // closed.
  dlclose(library);
}

}  // namespace
