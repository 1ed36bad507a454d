// nlohmann's JSON header as the tree includes it (directly, through json.h and through the shared
// precompiled headers).
//
// Its `_json` literal, defined in the header for its std::map `nlohmann::json` (which nothing here
// uses), makes every compile that reads the header instantiate that type's whole parser for
// `const char*` ranges at its end: 0.4 s of CPU in every compile of the tree, with or without a
// precompiled header, for code no program keeps. The parser of exactly that pairing is declared here
// instead and defined once in json.cpp, where it hands the text to the parser of std::string input,
// so the literal (and `nlohmann::json::parse` of a pointer range) still parses as before.
// `Json` (ordered_json) and every other input keep the library's own parser.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace nlohmann::detail {

template <>
class parser<nlohmann::json, iterator_input_adapter<const char*>> {
  public:
    explicit parser(iterator_input_adapter<const char*>&& adapter,
                    parser_callback_t<nlohmann::json> callback = nullptr, bool allowExceptions = true,
                    bool skipComments = false);
    void parse(bool strict, nlohmann::json& result);

  private:
    std::string _text;
    parser_callback_t<nlohmann::json> _callback;
    bool _allowExceptions;
    bool _skipComments;
};

}  // namespace nlohmann::detail
