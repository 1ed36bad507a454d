// The scripts a browser runs into every page, at load start and at load end.
#pragma once

#include <QList>
#include <QString>

namespace tovik::kiv_webview {

enum class ScriptInjectTime { LOAD_START, LOAD_END };

struct UserScript {
    QString source;
    ScriptInjectTime injectTime = ScriptInjectTime::LOAD_END;
    // An expression the page answers true for when it already holds what `source` installs (and
    // `source` would change nothing): then only that small question goes to the page, not the
    // script. Empty: the script is always sent.
    QString presentWhen = {};
};

class InjectUserScripts {
  public:
    InjectUserScripts() = default;
    explicit InjectUserScripts(QList<UserScript> scripts) : _scripts(std::move(scripts)) {}

    const QList<UserScript>& scripts() const { return _scripts; }
    QList<UserScript> retrieveLoadStartInjectScripts() const { return select(ScriptInjectTime::LOAD_START); }
    QList<UserScript> retrieveLoadEndInjectScripts() const { return select(ScriptInjectTime::LOAD_END); }

  private:
    QList<UserScript> select(ScriptInjectTime time) const {
        QList<UserScript> out;
        for (const auto& s : _scripts)
            if (s.injectTime == time) out.append(s);
        return out;
    }
    QList<UserScript> _scripts;
};

}  // namespace tovik::kiv_webview
