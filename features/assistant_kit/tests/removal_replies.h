#pragma once
// The replies a server gives to a removal, each with what the kit's three reading rules make of it
// (deletedIn by default, with exact case, with any number). The kit's test holds the rules to it;
// an assistant's test holds its own reader to the column of the rule its server keeps, so that a
// reader wired to the wrong rule shows on the rows where the rules part.
namespace tovik::assistant_kit {

struct RemovalReply {
    const char* reply;  // JSON text
    bool plain, exact, anyNumber;
};

inline constexpr RemovalReply kRemovalReplies[] = {
    {R"({"status":"success"})", true, true, true},
    {R"({"status":"Success"})", true, false, true},
    {R"({"status":"SUCCESS"})", true, false, true},
    {R"({"status":"SuCcEsS"})", true, false, true},
    {R"({"status":"error"})", false, false, false},
    {R"({"status":true,"statusCode":"200"})", false, false, false},
    {R"({"statusCode":200})", true, true, true},
    {R"({"status_code":200})", true, true, true},
    {R"({"statusCode":"200"})", false, false, false},
    {R"({"statusCode":200.0})", false, false, true},
    {R"({"statusCode":200.5,"status":"error"})", false, false, false},
    {R"({"statusCode":201})", false, false, false},
    {R"({})", false, false, false},
    {R"(["success"])", false, false, false},
    {R"([200])", false, false, false},
    {R"("success")", false, false, false},
    {R"("200")", false, false, false},
};

}  // namespace tovik::assistant_kit
