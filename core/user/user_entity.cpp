/*
 * Holds a user record and converts it to and from JSON, accepting several spellings of the name
 * fields on the way in. First and last names are resolved on reading: a stored non-blank value
 * wins, otherwise the display name is split. Writing, copying and comparing go through the same
 * resolved names, so a record compares equal to its copy even when the copy has stored what the
 * original derived.
 */
#include "core/user/user_entity.h"
#include "platform/json/json_getters.h"

#include <QStringList>

namespace tovik::core {
namespace {

// Runs of white space (JavaScript's \s: Unicode spaces and U+FEFF).
QStringList words(const QString& text) {
    QStringList out;
    QString current;
    for (QChar c : text) {
        // U+FEFF needs its own test because QChar::isSpace does not count it as a space.
        if (c.isSpace() || c == QChar(0xFEFF)) {
            // Taking the word also empties current, so a run of several spaces adds no empty
            // words.
            if (!current.isEmpty()) out << std::exchange(current, QString());
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) out << current;
    return out;
}

bool blank(const std::optional<QString>& s) {
    return !s || s->trimmed().isEmpty();
}

}  // namespace

std::pair<std::optional<QString>, std::optional<QString>> splitName(const QString& name) {
    const QString t = name.trimmed();
    if (t.isEmpty() || t == QLatin1String("Guest")) return {std::nullopt, std::nullopt};
    const QStringList w = words(t);
    // Still possible after the trim: trimmed() leaves U+FEFF in place, so a name made only of that
    // character gets here and has no words.
    if (w.isEmpty()) return {std::nullopt, std::nullopt};
    if (w.size() == 1) return {w[0], std::nullopt};
    // The rest is joined with single spaces whatever stood between the words, so "Ada  King
    // Noel" gives "Ada" and "King Noel". UserProvider::initials relies on this when it splits the
    // rest again.
    return {w[0], w.mid(1).join(' ')};
}

// The phone number is initialised with parentheses on purpose of form: braces can make
// nlohmann::json wrap the value in a one-element array. The account flag is not a parameter and
// starts false, so code that builds a full record sets it afterwards.
UserEntity::UserEntity(QString uid, QString userId, std::optional<QString> name,
                       std::optional<QString> firstName, std::optional<QString> lastName, QString email,
                       Json phoneNumber, bool loggedIn, bool isNewUser)
    : _uid(std::move(uid)),
      _userId(std::move(userId)),
      _name(std::move(name)),
      _firstName(std::move(firstName)),
      _lastName(std::move(lastName)),
      _email(std::move(email)),
      _phone(std::move(phoneNumber)),
      _loggedIn(loggedIn),
      _isNewUser(isNewUser) {}

std::optional<QString> UserEntity::firstName() const {
    if (!blank(_firstName)) return _firstName;
    return splitName(_name.value_or(QString())).first;
}

std::optional<QString> UserEntity::lastName() const {
    if (!blank(_lastName)) return _lastName;
    return splitName(_name.value_or(QString())).second;
}

UserEntity UserEntity::fromJson(const Json& map) {
    std::optional<QString> name;
    // The keys are tried in this order and the first that yields text wins.
    for (const char* key : {"name", "full_name", "display_name", "user_name"})
        if ((name = json::findText(map, key))) break;
    std::optional<QString> first = json::findText(map, "first_name");
    if (!first) first = json::findText(map, "firstName");
    std::optional<QString> last = json::findText(map, "last_name");
    if (!last) last = json::findText(map, "lastName");
    // Without a usable first name both halves come from the display name, and a last name sent
    // separately is replaced: "Ada King" with last_name "Noel" gives "Ada" and "King". A one-word
    // name leaves the last name as it was sent.
    if (blank(first) && !blank(name)) {
        const QStringList w = words(name->trimmed());
        if (!w.isEmpty()) {
            first = w[0];
            if (w.size() >= 2) last = w.mid(1).join(' ');
        }
    }
    const auto flag = [&](const char* key) {
        const auto it = map.find(key);
        // Only a JSON true counts; a missing key, the number 1 or the text "true" all read as
        // false.
        return it != map.end() && it->is_boolean() && it->get<bool>();
    };
    const auto phone = map.find("phone_number");
    // The phone number is kept as the JSON value received, of whatever type, and is null when the
    // key is absent.
    UserEntity user(json::findText(map, "uid").value_or(QString()),
                    json::findText(map, "user_id").value_or(QString()), name, first, last,
                    json::findText(map, "email").value_or(QString()), phone == map.end() ? Json() : *phone,
                    flag("logged_in"), flag("is_new_user"));
    user._accountFlag = flag("is_subscribed");
    return user;
}

Json UserEntity::toJson() const {
    const auto opt = [](const std::optional<QString>& s) { return s ? Json(s->toStdString()) : Json(); };
    Json j = Json::object();
    j["user_id"] = _userId.toStdString();
    j["uid"] = _uid.toStdString();
    j["name"] = opt(_name);
    // An unresolved first or last name leaves its key out, whereas a missing display name is
    // written as null.
    if (const auto f = firstName()) j["first_name"] = f->toStdString();
    if (const auto l = lastName()) j["last_name"] = l->toStdString();
    j["email"] = _email.toStdString();
    j["phone_number"] = _phone;
    j["logged_in"] = _loggedIn;
    j["is_new_user"] = _isNewUser;
    j["is_subscribed"] = _accountFlag;
    return j;
}

QString UserEntity::asString() const {
    return QString::fromStdString(toJson().dump());
}

UserEntity UserEntity::copyWith(std::optional<QString> userId) const {
    // No userId means the old one is kept; an empty string does replace it.
    UserEntity copy(_uid, userId.value_or(_userId), _name, firstName(), lastName(), _email, _phone, _loggedIn,
                    _isNewUser);
    copy._accountFlag = _accountFlag;
    return copy;
}

UserEntity UserEntity::copyWith(bool accountFlag, std::optional<QString> userId) const {
    UserEntity copy = copyWith(std::move(userId));
    copy._accountFlag = accountFlag;
    return copy;
}

bool UserEntity::operator==(const UserEntity& o) const {
    return _uid == o._uid && _userId == o._userId && _name == o._name && firstName() == o.firstName() &&
           lastName() == o.lastName() && _email == o._email && _phone == o._phone &&
           _loggedIn == o._loggedIn && _isNewUser == o._isNewUser && _accountFlag == o._accountFlag;
}

}  // namespace tovik::core
