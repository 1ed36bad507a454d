#pragma once
// The routes the stand-in serves by default, one registration function per service area; each
// area lives in its own file under services/ and is called from registerDefaultRoutes.
#include "platform/json/json_fwd.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

class QImage;

namespace tovik::backend {

class Backend;
struct BackendRequest;
struct BackendResponse;

void registerDefaultRoutes(Backend& backend);

// GET "/health" and the demo event stream GET "/demo/events".
void registerHealthRoutes(Backend& backend);

// The answer endpoints: GET "/search" (event stream), POST "/app/search" (multipart), the saved chat,
// feedback, documents, advertiser tracking and the guest chat hand-over.
void registerAnswerRoutes(Backend& backend);
// Generated media of the answer scenarios: map tiles, favicons, pictures and the video poll.
void registerAnswerMediaRoutes(Backend& backend);
// The answers of POST "/app/search" and of the video poll that other services fall back to.
struct BackendResponse answerUploadReply(const BackendRequest& request);
struct BackendResponse answerVideoPollReply(const BackendRequest& request);
// A generated picture (PNG, `size` px square, its look chosen by `n`) and the looping clip.
QByteArray mediaPicture(int n, int size);
// An image as the PNG bytes the media routes serve.
QByteArray pngBytes(const QImage& image);
const QByteArray& mediaClip();
// The same scene in 32 x 18 for half a second, a file of a few kilobytes (GET "/media/clip-small.y4m").
const QByteArray& mediaClipSmall();
// The H.264 clip made at build time (MP4, index first) and a copy cut inside its index, which no
// player can open; GET "/media/clip.mp4" and "/media/clip-truncated.mp4" answer byte ranges (206).
const QByteArray& mediaClipMp4();
const QByteArray& mediaClipMp4Truncated();
// A whole body, or the one byte range the request's Range header asks for (206, 416 when none of it
// is there).
struct BackendResponse rangedBytes(const BackendRequest& request, const QByteArray& body,
                                   QByteArray contentType);

// The creation assistants: image-to-video jobs through "/app/search" (scripted by markers in the
// prompt), the video poll per job, the history "/app/get_allvideo" and the showcase media; the
// outfit-styling look "/app/redesignStyle" (scripted by markers in the name) and "/getStyleImages".
void registerCreationRoutes(Backend& backend);
void registerLibraryRoutes(Backend& backend);

// The music assistant: song, sound and stem jobs with their polls, lyrics, the history per uid,
// delete and download, and the generated tones under "/media/audio/" (see music_routes.cpp).
void registerMusicRoutes(Backend& backend);
// A WAV tone of the given length (440 Hz, 8 kHz mono), the stand-in's audio.
QByteArray musicTone(double seconds);

// The face assistant: looks made from the sent selfie with products, the photos per uid and the
// pictures under "/media/face/" (see face_routes.cpp).
void registerFaceRoutes(Backend& backend);

// One account of the stand-in.
struct StandInAccount {
    QString uid, userId, email, name;
};
// Who is asking: the account of a request's login token ("Authorization: Bearer ..."), and an
// account by its uid (the answer routes are not authenticated and name the user by uid).
struct AccountDirectory {
    std::function<std::optional<StandInAccount>(const BackendRequest&)> signedIn;
    std::function<std::optional<StandInAccount>(const QString& uid)> byUid;
    std::function<std::optional<StandInAccount>(const QString& userId)> byUserId;
};

// The cloud drive ("tovikbox/"): listings, folders, trash, sharing, storage and downloads; with
// the accounts a share reaches the account of its e-mail address.
void registerDriveRoutes(Backend& backend, AccountDirectory accounts = {});

// The doctor assistant: analyses with an HTML result per kind, the records per user (with the
// accounts, a user id finds the records its uid made), one record's report, delete and its PDF
// (see doctor_routes.cpp).
void registerDoctorRoutes(Backend& backend, AccountDirectory accounts = {});
// A valid one-page PDF holding the lines (Latin-1, Helvetica), written by code.
QByteArray onePagePdf(const QStringList& lines);

// The astrology assistant: readings per kind (scripted by words in the name or city), the saved
// readings per user, delete and their PDF; the place search "/v1/search" with IANA zones; the 78
// tarot cards and their back under "/assets/img/tarot-cards/" (see astrology_routes.cpp).
void registerAstrologyRoutes(Backend& backend, AccountDirectory accounts = {});

// The photo assistants: the image-improvement tools with their history, and room redesigns with
// products, saved designs, feedback and the inspiration pictures (scripted by markers in file
// names or instructions; see photo_routes.cpp).
void registerPhotoRoutes(Backend& backend, AccountDirectory accounts = {});

// Accounts (sign-in, sign-up, reset, sign-out, social sign-in, user info), the Google and Microsoft
// authorisation and token endpoints with PKCE, Firebase's REST sign-in and the three public IP lookups.
// Seeds demo@tovik.test and friend@tovik.test (both "Password1!").
AccountDirectory registerAuthRoutes(Backend& backend);

// The spaces: list, create, edit, delete, share and invitations, one space's detail with its
// threads, and the thread actions, over a store per account; a question asked through "/search"
// with "space_id" (the space's encrypted id) becomes a thread of that space. Every change is
// authorised by the login token alone.
void registerSpaceRoutes(Backend& backend, AccountDirectory accounts);

// The rewards: coins (dashboard, available count, referral link, redeem, invitations) per account.
void registerRewardsRoutes(Backend& backend, AccountDirectory accounts);
// The cash-back wallet: totals, withdrawals and the two payout steps; the payout code goes to the
// stand-in's log and to standInPayoutCode, never into a reply.
void registerWalletRoutes(Backend& backend, AccountDirectory accounts);
std::optional<QString> standInPayoutCode(const QString& uid);
// The advertiser and publisher leads ("app/generate_lead").
void registerContactRoutes(Backend& backend, AccountDirectory accounts);
// The store directory (whole, by letter path, by search, by category) and the exit clicks.
void registerDealsRoutes(Backend& backend, AccountDirectory accounts);
// The directory reply of `count` generated stores, narrowed as the service narrows it (empty: no
// narrowing; `letter` "0-9" keeps names that start with a digit). With an `origin`, stores have
// logos served under it ("/deal-logos/"), a few of them missing.
Json generatedDealsDirectory(int count, const QString& letter = {}, const QString& category = {},
                             const QString& search = {}, const QString& origin = {});

// The agent service under "/api/agent/" and the agent token "/ai-manager/token"; scripted runs
// from services/agent_runs/. Answers whether a request carries an agent token it issued.
std::function<bool(const BackendRequest&)> registerAgentRoutes(Backend& backend);
// The connectors: the plugin service "plugins/merge/status|connect|sync|disconnect" (form-encoded,
// "user_id" checked against the login token), the one-time link pages "/merge-link/...", and the
// agent service's "/api/agent/connectors" with the Bitbucket Server form connect and disconnect.
void registerConnectorRoutes(Backend& backend, AccountDirectory accounts,
                             std::function<bool(const BackendRequest&)> agentAuthorised);

// The voice reply POST "/app/get-prompt-response" (multipart "prompt").
void registerVoiceRoutes(Backend& backend);

// The JSON objects of the "*.json" files of a folder, in file name order (scripted runs).
QList<Json> loadJsonObjects(const QString& dir);

// The base address the client reached us at, for absolute media links.
QString originOf(const BackendRequest& request);
// A multipart text field (the assistants post multipart forms), else a URL-encoded one.
std::optional<QString> fieldOf(const BackendRequest& r, const QString& name);

// A text as the JSON library takes it.
inline std::string s(const QString& t) {
    return t.toStdString();
}
// A scripted reply with each of `vars`' names replaced by its value in every text; a text
// "$CALL:<key>" stands for that member of `call` (the call a message asked for), whatever its type.
Json substituted(const Json& value, const QHash<QString, QString>& vars, const Json& call = Json());
// The first of `markers` that `text` holds ("[fail]"), which makes a route answer as a test chose;
// empty when none.
QString firstMarker(const QString& text, std::initializer_list<const char*> markers);
// The agent service's answer to an agent token it no longer takes (401, "EXPIRED").
BackendResponse agentTokenExpired();

// The research runs under "/computer/": start, stream (scripted from services/research_runs/),
// cancel, feedback, artefact downloads, and the stored chats that finished runs become.
void registerResearchRoutes(Backend& backend);

// The chat id of an answer request to "/search": its current or session chat, else one named after
// the request.
QString answerChatIdOf(const BackendRequest& request);

// The conversation history: recent JSON, older history as menu markup or JSON, delete one, delete
// all, share; the chats asked through "/search" appear in the recent history.
void registerHistoryRoutes(Backend& backend);
// The title of one of the chats the recent history starts with, empty for any other id.
QString seededChatTitle(const QString& chatId);
// The older-history menu markup with `entries` chats under five date headings.
QString olderHistoryMenuHtml(int entries, const QSet<QString>& deleted = {});

// The outside market-data API under "/market-data" (x-api-key checked) and the crypto logos under
// "/crypto-logos". Series and dates follow the market clock: now, TOVIK_STOCK_CLOCK (ISO-8601), or
// the time a test fixes here (nullopt lets it run again).
void registerStockRoutes(Backend& backend);
void setStockMarketClock(std::optional<QDateTime> now);
// The key the stand-in accepts: TOVIK_STOCK_API_KEY, else a fixed test key.
QString stockStandInKey();
// Points the application's market data, crypto logos and key at the stand-in, as a run of the
// application against it has them.
void pointStockAtStandIn(const Backend& backend);

// The agent browser's test site under "/browser-site/" (pages in browser_site/, hostile ones in
// browser_site/hostile/), with a Basic sign-in, a slow page, redirects, failures and many elements.
void registerBrowserSiteRoutes(Backend& backend);
// Downloads, stalls, huge bodies, redirects and cookies of the test site (registered with it).
void registerBrowserFilesRoutes(Backend& backend);
// The in-app browser's search provider pages under "/search-provider/".
void registerSearchProviderRoutes(Backend& backend);

}  // namespace tovik::backend
