#pragma once
// The long-session bench's drive (bench/soak): with TOVIK_SOAK set ("questions,chats,themes,rounds",
// e.g. "300,50,20,10"), the running application signs the stand-in's demo account in, then asks
// the questions (a new thread every third, follow-ups in between) and, spread evenly among them,
// opens and closes the agent chats (each with a tool run), switches the theme and opens every
// route the rounds' number of times. It prints one line of its process's figures after question
// 30 and one at the end ("tovik-soak ..."), then quits.
#include <QCoroTask>
#include <QString>

namespace tovik::rovivod_ai {
class OperatorWorkspaceView;
}

namespace tovik::app {

// The process's own counts, from /proc/self: resident memory (kB), open descriptors, threads, child
// processes; timers are the QTimer objects the application's object trees hold.
struct ProcessFigures {
    long residentKb = 0;
    int descriptors = 0;
    int threads = 0;
    int children = 0;
    int timers = 0;
};
ProcessFigures processFigures();

// The stand-in's demo account signed in on the sign-in page, as a person does: its e-mail and
// password fields filled, its button pressed; answers whether "/home" came back signed in.
QCoro::Task<bool> signInOnThePage();
// A question asked on a new answer page (or, with `followUp`, from the follow-up field of the one
// shown); answers once the answer ended, false when it did not within 30 s.
QCoro::Task<bool> askOnThePage(QString question, bool followUp);

// The agent's chat opened by its route, its one-time introduction closed as a person closes it;
// answers its view, or null when the chat did not show within 30 s.
QCoro::Task<rovivod_ai::OperatorWorkspaceView*> openTheAgentChatOnThePage();

void startSoakDriveIfAsked();

}  // namespace tovik::app
