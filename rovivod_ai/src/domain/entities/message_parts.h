// The parts that can hang on one bubble of an agent conversation. Immutable values with equality
// over every field; the derived getters are what the chat screens read.
#pragma once

#include "rovivod_ai/src/domain/entities/agent_avatar.h"
#include "rovivod_ai/src/domain/grants/permission_decision.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tovik::rovivod_ai {

enum class AttachmentUploadStatus { idle, uploading, uploaded, error };

// The extension is kept apart from the name, and the image checks read only that field, so whoever
// builds the value must fill it. It carries no dot: "png" matches, ".png" does not.
struct ComposerAttachment {
    QString id;
    QString name;
    QString path;
    qint64 sizeBytes = 0;
    QString extension;
    std::optional<QString> fileId;
    AttachmentUploadStatus uploadStatus = AttachmentUploadStatus::idle;

    QString formattedSize() const;
    bool isImage() const;
    bool isSvg() const;
    // Covers the upload status and file id too, so progress on one upload makes the attachment,
    // and the message holding it, unequal to the earlier copy.
    bool operator==(const ComposerAttachment&) const = default;
};

// Starts as pending, and the answer is recorded by making a copy with another decision.
struct AgentPermissionRequest {
    QString id;
    QString category;
    AgentIcon icon = AgentIcon::openFolder;
    QString title;
    std::optional<QString> targetPath;
    std::optional<QString> actionDescription;
    QString description;
    PermissionDecision decision = PermissionDecision::pending;
    // A warning the card shows in the error colour (letters that only look like ASCII ones).
    std::optional<QString> notice;

    // Takes nothing but the decision, so an answered request keeps the id, target and notice it
    // was shown with.
    AgentPermissionRequest copyWith(PermissionDecision newDecision) const {
        AgentPermissionRequest c = *this;
        c.decision = newDecision;
        return c;
    }
    bool operator==(const AgentPermissionRequest&) const = default;
};

struct AgentPromptOption {
    QString id;
    QString code;
    QString label;
    bool operator==(const AgentPromptOption&) const = default;
};

struct AgentOptionPrompt {
    QString id;
    QString title;
    std::optional<QString> subtitle;
    QList<AgentPromptOption> options;
    // Room for a single choice; empty means none is recorded.
    std::optional<QString> selectedOptionId;
    bool operator==(const AgentOptionPrompt&) const = default;
};

// copyWith builds this value by position from five strings. Reordering the fields would still
// compile but put texts into the wrong ones.
struct AgentToolCallSummary {
    QString callId;
    QString name;
    // May be blank; displayLabel then falls back to the name.
    QString label;
    QString phase;
    QString detail;

    QString displayLabel() const;
    // The phase must be passed on each call, while a left-out argument keeps the present text.
    AgentToolCallSummary copyWith(const QString& newPhase, const std::optional<QString>& newName = {},
                                  const std::optional<QString>& newLabel = {},
                                  const std::optional<QString>& newDetail = {}) const;
    bool operator==(const AgentToolCallSummary&) const = default;
};

// Stores no file type: the kind is derived from the name or link. The extension lists do not
// overlap, so at most one kind check is true, and an unlisted extension makes them all false.
struct AgentArtifact {
    QString name;
    QString url;

    QString extension() const;
    QString baseName() const;
    bool isSignedUrl() const;
    bool isImage() const;
    bool isVideo() const;
    bool isAudio() const;
    bool isPdf() const;
    bool isDoc() const;
    bool isExcel() const;
    bool isPpt() const;
    bool isArchive() const;
    bool isCode() const;
    bool operator==(const AgentArtifact&) const = default;
};

struct AgentWebSource {
    QString id;
    QString title;
    QString url;
    QString domain;
    QString snippet;
    QString favicon;
    int index = 0;
    int total = 0;
    QString provider;

    // Either the domain or the link may match, so an empty domain does not hide a match in the
    // link.
    bool isAmazon() const;
    bool operator==(const AgentWebSource&) const = default;
};

struct AgentShoppingOffer {
    QString merchant;
    // Empty means no known price and is not the same as 0, which formattedPrice prints as "0.00"
    // after the currency.
    std::optional<double> price;
    QString priceLabel;
    // Empty is treated as US dollars; codes other than USD are printed as received.
    QString currency;
    QString availability;
    QString title;
    QString brand;
    QString image;
    std::optional<double> rating;
    std::optional<qint64> reviews;
    QString productUrl;
    QString domain;

    bool isAmazon() const;
    QString formattedPrice() const;
    bool operator==(const AgentShoppingOffer&) const = default;
};

struct AgentShoppingResult {
    QString query;
    QList<AgentShoppingOffer> offers;
    QStringList sources;
    QString provider;
    bool operator==(const AgentShoppingResult&) const = default;
};

// Path and link are independent optionals, so readers must cope with both, one or neither being
// set.
struct AgentConnectApp {
    QString id;
    QString name;
    QString title;
    std::optional<QString> connectPath;
    std::optional<QString> connectUrl;
    std::optional<QString> icon;
    bool connected = false;
    bool operator==(const AgentConnectApp&) const = default;
};

struct AgentUsageTokens {
    qint64 prompt = 0;
    qint64 completion = 0;
    // Held as its own number and not summed here from prompt and completion, so the three need not
    // agree.
    qint64 total = 0;
    bool exact = false;
    // Starts at 0, so code that divides by it has to handle zero first.
    double perCredit = 0;
    bool operator==(const AgentUsageTokens&) const = default;
};

// Amounts as received (integers arrive as whole doubles).
struct AgentUsage {
    double workedSeconds = 0;
    double creditsUsed = 0;
    double text = 0;
    double image = 0;
    double video = 0;
    double audio = 0;
    double tool = 0;
    AgentUsageTokens tokens;
    // Doubles compare exactly, without a tolerance, and a NaN makes a value unequal even to
    // itself.
    bool operator==(const AgentUsage&) const = default;
};

struct AgentAdMetadata {
    QStringList topKeywords;
    QStringList brands;
    std::optional<QString> promptKeywords;
    std::optional<QString> bestMatchedCategory;

    bool isEmpty() const;
    // Keeps an absent text and an empty one apart, although isEmpty treats them alike.
    bool operator==(const AgentAdMetadata&) const = default;
};

}  // namespace tovik::rovivod_ai
