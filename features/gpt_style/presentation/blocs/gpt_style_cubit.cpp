/*
 * Runs the styling wizard: it records answers in the state, moves between steps, and carries out
 * the photo pick, the styling request and the saving of the look. A submission goes from
 * validation through an optional download of the history picture to the request, and ends at step
 * 4 with a result. A request that fails or brings no usable image starts the wizard over with a
 * message. Coroutines that touch the cubit after a wait take a lifetime token first and check it
 * before going on.
 */
#include "features/gpt_style/presentation/blocs/gpt_style_cubit.h"

#include "core/errors/exceptions.h"
#include "features/gpt_style/domain/style_image_data.h"
#include "platform/text/trim.h"

namespace tovik::gpt_style {
namespace {

const QString kSomethingWrong = QStringLiteral("Something went wrong. Please try again.");

// Works on its own copy and appends new values, so the order of choosing is kept: toggling "a" in
// [a, b] gives [b], and toggling it again gives [b, a].
QStringList toggled(QStringList list, const QString& value) {
    if (list.contains(value))
        list.removeAll(value);
    else
        list.append(value);
    return list;
}

}  // namespace

GptStyleCubit::GptStyleCubit(std::shared_ptr<GptStyleRepo> repo, Seams seams)
    : AssistantCubit(GptStyleState{}), _repo(std::move(repo)), _seams(std::move(seams)) {
    if (!_seams.today) _seams.today = [] { return QDate::currentDate(); };
}

QCoro::Task<void> GptStyleCubit::loadInitial() {
    QCoro::Task<void> loading = fetchHistory();
    co_await loading;
}

QCoro::Task<void> GptStyleCubit::fetchHistory() {
    // The lambda holds the repository itself, not the cubit, so it stays valid whatever happens to
    // the cubit during the load.
    assistant_kit::HistoryFetch<StyleHistoryItemEntity> fetch = [repo = _repo] {
        return repo->fetchHistory();
    };
    return loadHistory(std::move(fetch));
}

void GptStyleCubit::setFirstName(const QString& t) {
    // Stored trimmed, so a name of blanks becomes empty.
    update([&](GptStyleState& s) { s.firstName = text::trim(t); });
}
void GptStyleCubit::setKidName(const QString& t) {
    update([&](GptStyleState& s) { s.kidName = text::trim(t); });
}
void GptStyleCubit::setKidDob(const QDate& date) {
    // The age is worked out once, when the date is chosen, and stored beside it. Ages out of range
    // are stored too; identityValidationMessage turns them down.
    const int age = ageOn(date, _seams.today());
    update([&](GptStyleState& s) {
        s.kidDob = date;
        s.kidAge = age;
    });
}

QCoro::Task<void> GptStyleCubit::pickImageFromDevice() {
    if (!_seams.pickPhoto) co_return;
    // The picker's error callback writes into this shared holder, which stays valid even if the
    // callback is kept longer than this coroutine.
    auto reported = std::make_shared<std::optional<QString>>();
    const auto alive = _lifetime.token();
    auto pick = _seams.pickPhoto;
    QCoro::Task<std::optional<QString>> picking =
        pick([reported](const QString& m) { *reported = m; }, kMinPhotoBytes);
    const std::optional<QString> file = co_await picking;
    // The cubit may have gone while the picker was open; from here on members are touched, so the
    // check must come first.
    if (!alive) co_return;
    // A reported problem wins over a returned file. With neither, the pick was cancelled and the
    // state stays as it was.
    if (*reported) {
        const QString message = **reported;
        update([&](GptStyleState& s) { s.errorMessage = message; });
        co_return;
    }
    if (!file) co_return;
    takePhotoFile(*file);
}

void GptStyleCubit::togglePreference(const QString& v) {
    update([&](GptStyleState& s) { s.preferences = toggled(s.preferences, v); });
}
void GptStyleCubit::toggleKidsExcited(const QString& v) {
    update([&](GptStyleState& s) { s.kidsExcitedAbout = toggled(s.kidsExcitedAbout, v); });
}
void GptStyleCubit::toggleClothingType(const QString& v) {
    update([&](GptStyleState& s) {
        // Kids hold one clothing value: a new choice replaces the old, and choosing the same one
        // again keeps it. Other audiences toggle values in a list.
        s.clothingTypes = s.isKids() ? QStringList{v} : toggled(s.clothingTypes, v);
    });
}
void GptStyleCubit::setHeight(const QString& feet, const QString& inches) {
    update([&](GptStyleState& s) {
        s.heightFeet = feet;
        s.heightInches = inches;
    });
}
void GptStyleCubit::setSize(const QString& name, const QString& value) {
    update([&](GptStyleState& s) {
        // sizeField gives null for a name it does not know, and the call then changes nothing.
        if (QString* f = s.sizeField(name)) *f = value;
    });
}

void GptStyleCubit::nextStep() {
    update([](GptStyleState& s) {
        // Step 1 alone is checked on the way forward. Preferences, body and sizes are checked by
        // redesignValidationMessage when the request is submitted.
        if (s.currentStep == 1 && !s.canContinueFromIdentity()) {
            s.errorMessage = s.identityValidationMessage();
            return;
        }
        if (s.currentStep < 4) ++s.currentStep;
    });
}

void GptStyleCubit::previousStep() {
    update([](GptStyleState& s) {
        if (s.currentStep > 0) --s.currentStep;
    });
}

// Emits a wholly new state, so answers, photo and the history list are dropped together; that is
// why the history is fetched again afterwards.
void GptStyleCubit::restartWith(const QString& message) {
    if (isClosed()) return;
    GptStyleState fresh;
    fresh.errorMessage = message;
    emitState(std::move(fresh));
    (void)fetchHistory();
}

void GptStyleCubit::markResultImageFailed() {
    // Without a result there is nothing to give up, so a second report of the same failed image
    // does not restart the wizard again.
    if (state().result) restartWith(kSomethingWrong);
}

QCoro::Task<void> GptStyleCubit::submitRedesign() {
    // An invalid state ends here with its message; isSubmitting is not set and the answers stay.
    if (auto message = state().redesignValidationMessage()) {
        update([&](GptStyleState& s) { s.errorMessage = message; });
        co_return;
    }
    update([](GptStyleState& s) { s.isSubmitting = true; });
    const auto alive = _lifetime.token();
    auto repo = _repo;
    // The request is built from this copy, so changes made to the state during the waits below
    // cannot mix into it.
    const GptStyleState s = state();
    std::optional<QString> photo = s.selectedImageFile;
    std::optional<StyleRedesignResultEntity> result;
    std::exception_ptr error;
    try {
        // A photo picked from the device wins over a history picture. The request needs a local
        // file, so the history picture is first copied to a temporary one.
        if (!photo && s.selectedHistoryImageUrl && !s.selectedHistoryImageUrl->isEmpty()) {
            QCoro::Task<std::optional<QString>> copying =
                repo->downloadRemoteImageToTempFile(*s.selectedHistoryImageUrl);
            photo = co_await copying;
            if (!alive) co_return;
        }
        // A copy that yields no file keeps the answers, so the user can choose another picture;
        // the failures further down restart instead.
        if (!photo) {
            update([](GptStyleState& st) {
                st.isSubmitting = false;
                st.errorMessage = QStringLiteral("Please select or upload an image to continue.");
            });
            co_return;
        }
        StyleRedesignRequest r;
        // Body shape, height and weight are not asked of kids, so they are left out even when
        // filled in for another audience earlier.
        if (!s.isKids()) {
            r.bodyShape = s.bodyShape;
            r.heightFeet = s.heightFeet;
            r.heightInches = s.heightInches;
            r.weightLbs = s.weightLbs;
        }
        // Only this audience's clothing values go out.
        r.clothingTypes = s.audienceClothing();
        r.firstName = s.firstName;
        r.gender = s.gender;
        r.imageFile = *photo;
        // -1 means that no birth date was chosen, and it must not go out as an age.
        if (s.kidAge >= 0) r.kidAge = QString::number(s.kidAge);
        r.kidName = s.kidName;
        r.kidRelationship = s.kidRelationship;
        // One request field serves both kinds of answer: what the kid is excited about, or the
        // adult's preferences.
        r.preferences = s.isKids() ? s.kidsExcitedAbout : s.preferences;
        QCoro::Task<StyleRedesignResultEntity> sending = repo->redesignStyle(std::move(r));
        result = co_await sending;
    } catch (...) {
        // Held until after the lifetime check, because restartWith uses the cubit.
        error = std::current_exception();
    }
    if (!alive) co_return;
    if (error) {
        restartWith(QStringLiteral("Failed to redesign style: ") + core::errorText(error));
        co_return;
    }
    // With no error caught, the result is set, so it can be read without a check.
    if (!result->success) {
        restartWith(result->message.value_or(kSomethingWrong));
        co_return;
    }
    // A reply marked as a success still counts as failed when its image cannot be used.
    if (!isUsableLookImage(result->image)) {
        restartWith(kSomethingWrong);
        co_return;
    }
    update([&](GptStyleState& st) {
        st.isSubmitting = false;
        st.result = *result;
        st.currentStep = 4;
        st.successMessage = QStringLiteral("Your recommended looks have been styled!");
    });
}

QCoro::Task<void> GptStyleCubit::downloadLookImage() {
    const QString address = state().result ? state().result->image.value_or(QString()) : QString();
    if (address.isEmpty()) co_return;
    // The flow captures the repository and a copy of the address, so a reset during the download
    // does not change which image is saved.
    auto flow = [repo = _repo, address]() -> QCoro::Task<assistant_kit::FlowEnd> {
        std::optional<QByteArray> bytes;
        // An image embedded in the address is decoded locally; other addresses are fetched through
        // the repository.
        if (address.startsWith(QStringLiteral("data:image"))) {
            bytes = decodeStyleImageDataUri(address);
        } else {
            QCoro::Task<std::optional<QByteArray>> fetching = repo->downloadRemoteImageBytes(address);
            bytes = co_await fetching;
        }
        if (!bytes || bytes->isEmpty()) co_return {QStringLiteral("Failed to download image data."), {}};
        QCoro::Task<std::optional<QString>> saving =
            repo->downloadImage(*bytes, QStringLiteral("style_gpt_look"));
        co_await saving;
        co_return {{}, QStringLiteral("Look image saved successfully!")};
    };
    QCoro::Task<void> running = busyWhile(&GptStyleState::isDownloading, std::move(flow), [](const auto& e) {
        return QStringLiteral("Error saving image: ") + core::errorText(e);
    });
    co_await running;
}

void GptStyleCubit::reset() {
    // Does the same as restartWith, but leaves no message.
    if (isClosed()) return;
    emitState(GptStyleState{});
    (void)fetchHistory();
}

}  // namespace tovik::gpt_style
