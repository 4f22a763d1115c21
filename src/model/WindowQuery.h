#pragma once
// The find bar's and the command line's query: words that must all match a window.
//   notepad edit         each word in the caption or the class name, case ignored
//   198244  0x3066C  $3066C   a number: the window's handle (low 32 bits, as labels show
//                        it) or its process id; a decimal word also matches as text
//   class:Edit caption:"Save as" pid:4711 exe:notepad    one field only
//   text:hello           a control's text (an edit's content), where it was read
//   class:=Edit  =notepad   the whole value, not a part of it (case ignored)
//   event:destroyed      the desktop journal's filter only: the event's name
// A word that begins with an unknown field name ("claas:Edit") is an error; quoted, it is
// a word like any other ("\"Re: hello\"").
// A query that cannot be read gives an error text, never an exception.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winsys/WindowSystem.h"

namespace orvane {

struct QueryTerm {
  enum class Field { Any, Caption, Class, Pid, Exe, Text, Event };
  Field field = Field::Any;
  bool exact = false;                   // the whole value must be the word
  std::wstring text;                    // lower case
  std::optional<std::uint32_t> number;  // the word read as a number, when it is one
};

struct WindowQuery {
  std::vector<QueryTerm> terms;  // all must match; none: the query is empty
  std::wstring error;            // why the text could not be read; empty when it could
  bool Valid() const { return error.empty(); }
  bool Empty() const { return terms.empty(); }
};

// What a query looks at: the desktop's windows, or the journal's events (which have event:).
enum class QueryFor { Windows, JournalEvents };

WindowQuery ParseQuery(std::wstring_view text, QueryFor use = QueryFor::Windows);

// A number as queries and the command line take it: decimal, 0x1F or $1F; none when the
// word is no number or does not fit 32 bits (then *tooLarge says whether it was a number).
std::optional<std::uint32_t> NumberFromText(std::wstring_view word, bool* tooLarge = nullptr);

// What a query looks at of one window.
struct QueryFields {
  WindowHandle handle = 0;
  std::uint32_t processId = 0;  // 0: not known
  std::wstring_view caption;
  std::wstring_view className;
  std::wstring_view imageName;  // the process's file name; empty: not known
  std::wstring_view text = {};  // the control's text; empty: none, or not read
  std::wstring_view event = {};  // a journal entry's event name; empty for a window
};

// The file name at the end of a path ("tool.exe" of "C:\\Tools\\tool.exe").
std::wstring_view FileNameOf(std::wstring_view path);

// False for an empty or invalid query.
bool Matches(const WindowQuery& query, const QueryFields& window);

// The hit to go to from the current place: `hits` are positions in tree order, sorted;
// `current` is the selection's position (none: before the first). Forward gives the first
// hit after the current place, backward the last one before it; both wrap around. None
// when there are no hits.
std::optional<std::size_t> NextHit(const std::vector<std::size_t>& hits, std::optional<std::size_t> current,
                                   bool forward);

}  // namespace orvane
