/*
 * Supplies the starter prompts of the home page and keeps the state behind them. One fixed table
 * holds quick actions with their suffixes, a second holds suggested prompts grouped by category,
 * from which a random handful is drawn. The cubit copies its current state, edits the copy and
 * emits it whole, so a prompt and the signal that goes with it arrive together. A quick action is
 * first selected, then one of its suggestions is picked, which raises either submit or
 * loginRequired; a suggested prompt skips the selection and raises submit directly. After acting
 * on a signal, the listener is expected to call consumeSignal() so that later states no longer
 * carry it.
 */
#include "features/home/presentation/home_quick_actions.h"

#include "core/user/user_provider.h"
#include "platform/text/trim.h"

#include <QRandomGenerator>

#include <algorithm>
#include <random>

namespace tovik::home {

// The table is built on the first call and shared by reference afterwards, so callers may keep the
// reference for the life of the program. Its order matters: visibleActions() shows the leading
// five entries while the list is collapsed, so moving an entry can hide it or bring it forward.
const QList<HomeQuickAction>& HomeQuickAction::all() {
    // The list in each entry holds the suffixes that selectSuggestion() indexes, and the closing
    // bool is guestBlocked. The lists differ in length: the first entry has three suffixes, the
    // others four, so an index has to be checked against the entry in hand.
    static const QList<HomeQuickAction> actions = {
        {"Brainstorm",
         "assets/svgs/lightbulb.svg",
         QColor::fromRgba(0xFFE2C541),
         {"ideas for my next vacation", "ideas for a brand campaign", "ideas for a new workout routine"},
         false},
        {"Get Advice",
         "assets/svgs/graduation_cap.svg",
         QColor::fromRgba(0xFF76D0EB),
         {"on a difficult conversation", "on salary negotiation", "on moving to a new city",
          "on toddler behavior"},
         false},
        {"Analyze data",
         "assets/svgs/chart_bar.svg",
         QColor::fromRgba(0xFF76D0EB),
         {"Help me understand trends in my data", "Help me create a bar chart", "Help me make a scatter plot",
          "Help me interpret a P&L statement"},
         true},
        {"Code",
         "assets/svgs/code.svg",
         QColor::fromRgba(0xFF6C71FF),
         {"Help me debug my code", "Help me learn Python", "Help me simplify my code",
          "Help me write a function"},
         false},
        {"Analyze images",
         "assets/svgs/eye.svg",
         QColor::fromRgba(0xFF6C71FF),
         {"Help me find what decade a photo is from", "Help me translate text in an image",
          "Help me write a poem based on an image", "Help me identify plants in an image"},
         true},
        {"Help me write",
         "assets/svgs/pencil_simple.svg",
         QColor::fromRgba(0xFFCB8BD0),
         {"a cover letter.", "a blog post.", "a screenplay.", "a function."},
         false},
        {"Surprise me",
         "assets/svgs/gift.svg",
         QColor::fromRgba(0xFF76D0EB),
         {"with a story about yourself", "with my horoscope for today", "with my seasonal color analysis",
          "with a tip from the Farmer's Almanac"},
         false},
        {"Make a plan",
         "assets/svgs/list_checks.svg",
         QColor::fromRgba(0xFFE2C541),
         {"to get a promotion", "to buy a new car", "of meals for the week", "for a weekend in New York"},
         false},
        {"Summarize Text",
         "assets/svgs/text_align_left.svg",
         QColor::fromRgba(0xFFEA8444),
         {"summarize my lease agreement", "summarize notes from a meeting", "summarize chapter 1 of a book",
          "summarize a research paper"},
         true},
    };
    return actions;
}

// Compares keys exactly, including case, and returns a copy, so the caller's value doesn't depend
// on the table. An unknown key gives nullopt, just as an empty one does.
std::optional<HomeQuickAction> HomeQuickAction::find(const QString& key) {
    // An empty key is how the state says that no action is selected, so it is answered without a
    // search.
    if (key.isEmpty()) return std::nullopt;
    for (const auto& a : all())
        if (a.key == key) return a;
    return std::nullopt;
}

// Tells whether a text is one of the ready-made prompts that need a signed-in user. It doesn't
// look at the sign-in state itself, so the caller has to combine the two. Three entries of the
// table are guestBlocked with four suffixes each, so at most twelve prompts are compared.
bool HomeQuickAction::guestPromptBlocked(const QString& text) {
    // Trimming lets a ready-made prompt with stray space around it still match. Beyond that the
    // match is exact: a prompt with one word changed counts as the user's own text and gives
    // false.
    const QString t = text::trim(text);
    if (t.isEmpty()) return false;
    for (const auto& a : all()) {
        if (!a.guestBlocked) continue;
        // The comparison goes through promptFor(), the same call selectSuggestion() uses to fill
        // the prompt, so both agree on the final wording. Comparing with the raw suffix would tie
        // this check to how the prompt is put together.
        for (int i = 0; i < a.suffixes.size(); ++i)
            if (t == a.promptFor(i)) return true;
    }
    return false;
}

// Collapsed, this ends with "Analyze images"; the four entries from "Help me write" on appear once
// showAll is set. A selected action isn't treated specially, so it can stay selected while it is
// not in the returned list.
QList<HomeQuickAction> HomeQuickActionsState::visibleActions() const {
    return showAll ? HomeQuickAction::all() : HomeQuickAction::all().mid(0, 5);
}

namespace {

// One suggestion as plain pointers to string literals, which live as long as the program, so
// nothing here is owned or freed. pick() turns them into QString when a suggestion is drawn.
struct Copy {
    // Starts with the id of its category by convention, as in "travel_beach" under "travel". No
    // code here checks that, so a new row has to keep to it by hand.
    const char* id;
    const char* title;
    const char* subtitle;
    // The full request that goes into the suggested item; title and subtitle are not combined with
    // it, so it has to make sense alone.
    const char* prompt;
};
// A topic with its pool of suggestions. pick() draws at most one suggestion from a category, so
// the grouping is what keeps the drawn items on different topics.
struct Category {
    // Also part of the image file name in pick(): renaming an id needs an asset of the matching
    // name. It is read as Latin-1, so keep it plain ASCII.
    const char* id;
    const char* label;
    // Every category must fill all twelve places. With fewer rows the rest would hold null
    // pointers, and pick() could draw one and produce an item with empty texts; a thirteenth row
    // doesn't compile. Changing the size also means changing the upper bound of the draw in
    // pick().
    Copy copies[12];
};

// The titles are two to five words, the subtitle a short phrase, the prompt one full request.
const Category kCategories[] = {
    {"travel",
     "Travel",
     {{"travel_weekend", "Weekend city break", "Walkable streets and cafes",
       "Plan a weekend city break with walkable streets and good cafes"},
      {"travel_beach", "Easy beach escape", "Sun without the crowds",
       "Suggest an easy beach escape with sun and few crowds"},
      {"travel_road", "A scenic road trip", "Stops worth the detour",
       "Plan a scenic road trip with stops worth the detour"},
      {"travel_first", "First trip abroad", "What to sort out first",
       "What should I sort out first for my first trip abroad?"},
      {"travel_train", "Travel by train", "Routes and rail passes",
       "Plan a trip by train with good routes and rail passes"},
      {"travel_nearby", "Hidden gems nearby", "Day trips from home",
       "Find hidden gems nearby for easy day trips from home"},
      {"travel_packing", "Pack a carry-on", "Light bag, nothing missing",
       "Help me pack a carry-on so nothing important is missing"},
      {"travel_family", "Family vacation ideas", "Fun for every age",
       "Give me family vacation ideas that are fun for every age"},
      {"travel_solo", "Travel solo", "Safe and social places",
       "Which places are safe and social for traveling solo?"},
      {"travel_offseason", "Off-season travel", "Lower prices, fewer lines",
       "Where is off-season travel worth it for lower prices and fewer lines?"},
      {"travel_food", "A trip for food", "Cities to eat your way through",
       "Suggest cities to eat my way through on a food trip"},
      {"travel_parks", "National park visit", "Trails and where to stay",
       "Plan a national park visit with trails and places to stay"}}},
    {"tech",
     "Tech",
     {{"tech_laptop", "Laptop for daily work", "Speed, battery, and budget",
       "Which laptop fits daily work if I care about speed, battery, and budget?"},
      {"tech_phone", "Pick a new phone", "Camera, battery, and price",
       "Help me pick a new phone by camera, battery, and price"},
      {"tech_office", "Home office setup", "Comfort on a budget",
       "Design a comfortable home office setup on a budget"},
      {"tech_backup", "Back up your files", "A plan you will keep",
       "Give me a simple file backup plan I will actually keep"},
      {"tech_wifi", "Faster home Wi-Fi", "Fixes before buying",
       "How can I get faster home Wi-Fi before buying anything new?"},
      {"tech_tablet", "Is a tablet enough", "For reading and notes",
       "Is a tablet enough for reading, notes, and light work?"},
      {"tech_privacy", "Tighten your privacy", "Settings that matter",
       "Which privacy settings matter most on my phone and laptop?"},
      {"tech_headphones", "Choose headphones", "Noise, comfort, and sound",
       "Help me choose headphones for noise cancelling, comfort, and sound"},
      {"tech_smarthome", "Start a smart home", "Useful first devices",
       "Which smart home devices are useful to start with?"},
      {"tech_switch", "Switch platforms", "Move without losing data",
       "How do I switch phone platforms without losing my data?"},
      {"tech_monitor", "A monitor for work", "Size, resolution, and ports",
       "Which monitor suits work by size, resolution, and ports?"},
      {"tech_tools", "Apps that save time", "Small tools, big wins",
       "Suggest small apps and tools that save me time every day"}}},
    {"finance",
     "Finance",
     {{"finance_fund", "Emergency fund basics", "Where the cash should sit",
       "Explain emergency fund basics and where the cash should sit"},
      {"finance_index", "Index funds explained", "How to start simply",
       "Explain index funds and how to start investing simply"},
      {"finance_checkin", "A money check-in", "Monthly, in ten minutes",
       "Give me a ten-minute monthly money check-in routine"},
      {"finance_budget", "A budget that works", "Simple categories",
       "Help me build a budget with simple categories that works"},
      {"finance_savings", "Save for a goal", "A plan with milestones",
       "Make a savings plan with milestones for a big goal"},
      {"finance_debt", "Pay down debt", "Which balance first", "Which debt should I pay down first and why?"},
      {"finance_retire", "Retirement basics", "Start early, stay steady",
       "Explain retirement saving basics for someone starting now"},
      {"finance_split", "Split shared costs", "Fair for everyone",
       "How can roommates split shared costs fairly?"},
      {"finance_paycheck", "Plan your paycheck", "Bills, savings, and fun",
       "Help me split my paycheck between bills, savings, and fun"},
      {"finance_purchase", "A big purchase", "Buy now or wait",
       "Should I make a big purchase now or wait? Help me decide"},
      {"finance_credit", "Build your credit", "Habits that help",
       "Which habits help build a good credit score?"},
      {"finance_small", "Small money wins", "Cut costs painlessly",
       "Suggest small ways to cut costs without feeling it"}}},
    {"food",
     "Food",
     {{"food_dinners", "Weeknight dinners", "Ready in about 30 minutes",
       "Give me weeknight dinners that are ready in about 30 minutes"},
      {"food_plan", "A weekly meal plan", "One shop, less waste",
       "Make a weekly meal plan with one shop and little waste"},
      {"food_breakfast", "Better breakfasts", "Quick and filling",
       "Suggest quick and filling breakfasts for busy mornings"},
      {"food_lunch", "Packed lunches", "Not another sandwich",
       "Give me packed lunch ideas that are not another sandwich"},
      {"food_two", "Cooking for two", "No leftovers for days",
       "Suggest recipes for two without days of leftovers"},
      {"food_pantry", "Cook from the pantry", "Use what you have",
       "What can I cook from a basic pantry tonight?"},
      {"food_host", "Host a dinner", "A menu that stays calm",
       "Plan a calm dinner party menu I can prepare ahead"},
      {"food_veg", "More vegetables", "Meals that feel hearty",
       "Give me hearty meals that put more vegetables on the plate"},
      {"food_desk", "Snacks at your desk", "Healthy and easy",
       "Suggest healthy and easy snacks to keep at my desk"},
      {"food_pot", "One-pot meals", "Less washing up", "Give me one-pot meals with less washing up"},
      {"food_snacks", "Snacks for kids", "Simple and tasty", "Suggest simple and tasty snacks kids will eat"},
      {"food_cuisine", "Try a new cuisine", "Where to begin",
       "Which dishes are a good start for trying a new cuisine at home?"}}},
    {"wellness",
     "Wellness",
     {{"wellness_sleep", "A realistic sleep reset", "Evenings that wind down",
       "Give me a realistic sleep reset with evenings that wind down"},
      {"wellness_walk", "Walk more each day", "Steps without the gym",
       "How can I walk more each day without a gym?"},
      {"wellness_stretch", "Desk stretches", "Five minutes, twice a day",
       "Give me five-minute desk stretches for twice a day"},
      {"wellness_morning", "A calmer morning", "A routine that sticks",
       "Build a calmer morning routine that sticks"},
      {"wellness_stress", "Ease daily stress", "Small steps that help",
       "Suggest small daily steps that ease stress"},
      {"wellness_strength", "Strength at home", "No equipment needed",
       "Make a strength routine at home with no equipment"},
      {"wellness_water", "Drink more water", "Easy reminders",
       "Help me drink more water with easy reminders"},
      {"wellness_screen", "Less screen time", "Without going cold turkey",
       "How can I cut screen time without going cold turkey?"},
      {"wellness_weekend", "A restful weekend", "Recharge for Monday",
       "Plan a restful weekend that recharges me for Monday"},
      {"wellness_evening", "Evening wind-down", "Switch off properly",
       "Give me an evening wind-down routine to switch off properly"},
      {"wellness_cardio", "Start running", "From zero to 5K", "Make a plan to start running from zero to 5K"},
      {"wellness_habit", "Build one habit", "Tiny steps first",
       "Help me build one healthy habit with tiny steps"}}},
    {"career",
     "Career",
     {{"career_resume", "Rewrite your resume", "Stronger bullets, same work",
       "Help me rewrite resume bullets so the same experience sounds stronger"},
      {"career_interview", "Prepare an interview", "Answers that land",
       "Help me prepare interview answers that land"},
      {"career_raise", "Ask for a raise", "What to say and when",
       "How do I ask for a raise, and what should I say?"},
      {"career_change", "Change careers", "A first realistic step",
       "What is a realistic first step to change careers?"},
      {"career_week", "Plan your work week", "Focus on what matters",
       "Help me plan my work week around what matters most"},
      {"career_feedback", "Give good feedback", "Clear and kind",
       "How do I give feedback that is clear and kind?"},
      {"career_profile", "Polish your profile", "A headline that works",
       "Help me write a professional profile headline that works"},
      {"career_manage", "New to managing", "The first month",
       "What should I focus on in my first month as a manager?"},
      {"career_ninety", "A 90-day plan", "Start a new job well",
       "Write a 90-day plan to start a new job well"},
      {"career_network", "Network naturally", "Without feeling awkward",
       "How can I network naturally without feeling awkward?"},
      {"career_talk", "A tough work talk", "Prepare the key points",
       "Help me prepare the key points for a tough conversation at work"},
      {"career_leave", "Leave a job well", "Notice and handover",
       "How do I leave a job well, from notice to handover?"}}},
    {"home",
     "Home",
     {{"home_room", "Finish one room", "Small changes, more calm",
       "How can small changes make one room feel finished and calmer?"},
      {"home_closet", "Clear the closet", "Keep what you wear",
       "Help me clear my closet and keep only what I wear"},
      {"home_reset", "A weekly home reset", "One hour, whole home",
       "Make a one-hour weekly reset for the whole home"},
      {"home_light", "Better lighting", "Warm and practical",
       "How do I make my home lighting warm and practical?"},
      {"home_guest", "Ready for guests", "A quick checklist",
       "Give me a quick checklist to get ready for guests"},
      {"home_entry", "A tidy entryway", "Shoes, keys, and bags",
       "How can I keep my entryway tidy with shoes, keys, and bags?"},
      {"home_plants", "Easy houseplants", "Hard to kill", "Which houseplants are easy and hard to kill?"},
      {"home_paint", "Pick a paint color", "Colors that feel right",
       "Help me pick a paint color that feels right for my room"},
      {"home_storage", "Small-space storage", "Use every corner",
       "Suggest storage ideas that use every corner of a small space"},
      {"home_quiet", "A quieter home", "Soften the noise",
       "How can I make my home quieter and soften the noise?"},
      {"home_renter", "Renter-friendly updates", "No damage, big change",
       "Suggest renter-friendly updates that make a big change"},
      {"home_season", "Seasonal home care", "What to check now",
       "What seasonal home care should I do now?"}}},
    {"learn",
     "Learn",
     {{"learn_month", "Learn it in 30 days", "A plan that fits after work",
       "Build a 30-day learning plan that fits after work"},
      {"learn_read", "Read more books", "A habit you keep", "Help me read more books with a habit I keep"},
      {"learn_language", "Start a language", "Ten minutes a day",
       "Make a plan to start a new language in ten minutes a day"},
      {"learn_hard", "Explain a hard topic", "Simple, then deeper",
       "Explain a hard topic simply, then go deeper"},
      {"learn_job", "Skills for your job", "What to learn next",
       "Which skills should I learn next for my job?"},
      {"learn_course", "Pick an online course", "Worth the time",
       "Help me pick an online course that is worth the time"},
      {"learn_notes", "Take better notes", "A method that works", "Teach me a note-taking method that works"},
      {"learn_tool", "Master a new tool", "From basics to fluent",
       "Make a plan to go from basics to fluent in a new tool"},
      {"learn_project", "Learn by a project", "Build while you learn",
       "Suggest a small project to learn by building"},
      {"learn_questions", "Ask better questions", "Learn faster",
       "How can I ask better questions to learn faster?"},
      {"learn_memory", "Remember more", "Study techniques", "Which study techniques help me remember more?"},
      {"learn_list", "A reading list", "On a topic you love", "Build a reading list on a topic I love"}}},
};

}  // namespace

// Taken from the array itself, so it follows when a category is added or removed. It gives eight
// for the present table, which is more than the four that pick() uses.
int HomeSuggestedItem::categoryCount() {
    return int(std::size(kCategories));
}

// Shuffles the categories, keeps the first four and draws one suggestion from each. The result
// therefore has four items from four different categories in random order, and each call draws
// afresh without regard to what an earlier call returned.
QList<HomeSuggestedItem> HomeSuggestedItem::pick() {
    // The standard shuffle and distribution need a generator of their own kind; seeding it from
    // Qt's global generator makes the draw differ from run to run. It is shared by the shuffle and
    // all the draws below, since reseeding for each would gain nothing.
    std::mt19937 rng(QRandomGenerator::global()->generate());
    // Pointers are shuffled instead of the categories because the table is const and its entries
    // are large.
    std::vector<const Category*> cats;
    for (const auto& c : kCategories) cats.push_back(&c);
    std::shuffle(cats.begin(), cats.end(), rng);
    // The size test keeps a table with fewer than four categories from being padded: resize()
    // would then add null pointers, which the loop below dereferences.
    if (cats.size() > 4) cats.resize(4);
    QList<HomeSuggestedItem> out;
    for (const Category* c : cats) {
        // Both bounds are inclusive, so 0 to 11 covers exactly the twelve places of copies. Draws
        // are independent of each other, which can't cause duplicates because each category comes
        // up once.
        const Copy& copy = c->copies[std::uniform_int_distribution<int>(0, 11)(rng)];
        // The values follow the field order of the item: id, category label, title, subtitle,
        // prompt, image. Five of them are strings of the same type, so a swap would compile
        // unnoticed. The image depends on the category alone: "travel_beach" and "travel_train"
        // both get "assets/webps/home_suggest_travel.webp".
        out.append({QString::fromUtf8(copy.id), QString::fromUtf8(c->label), QString::fromUtf8(copy.title),
                    QString::fromUtf8(copy.subtitle), QString::fromUtf8(copy.prompt),
                    QStringLiteral("assets/webps/home_suggest_") + QString::fromLatin1(c->id) +
                        QStringLiteral(".webp")});
    }
    return out;
}

// Starts from the default state. The callback answers whether the user is signed in and can be
// replaced, for instance by a fixed answer in a test.
HomeQuickActionsCubit::HomeQuickActionsCubit(std::function<bool()> signedIn)
    : Cubit(HomeQuickActionsState{}), _signedIn(std::move(signedIn)) {
    // This tests the member, because the parameter has been moved from by now. An empty
    // std::function would throw when called, so it is replaced by the real lookup. The function is
    // kept, not its result, so a login that happens later is seen by the next pick.
    if (!_signedIn) _signedIn = [] { return core::UserProvider::isLoggedIn(); };
}

// Takes over the text as typed, without trimming, so that spaces at the end survive while the user
// is still writing. A real change also cancels a pending signal, since that signal belonged to the
// earlier prompt.
void HomeQuickActionsCubit::promptChanged(const QString& text) {
    // Picking a suggestion sets the prompt from this side. If the field then reports that same
    // text back, it ends here; without this line the echo would reset the signal to none before it
    // might have been handled.
    if (text == state().prompt) return;
    HomeQuickActionsState s = state();
    s.prompt = text;
    s.signal = HomeQuickActionSignal::none;
    // Typing leaves the selected action behind, while emptying the field doesn't touch the
    // selection. So with "Code" selected, entering "h" deselects it, and deleting the "h" doesn't
    // bring it back.
    if (!text.isEmpty()) s.selectedKey.clear();
    emitState(s);
}

// Selecting only changes which action is active; the prompt stays as it is and nothing is
// submitted until a suggestion is picked.
void HomeQuickActionsCubit::selectTool(const HomeQuickAction& action) {
    HomeQuickActionsState s = state();
    // Works as a switch: choosing the active action again clears the key, and choosing another one
    // replaces it. With "Code" active, "Code" leads to no selection and "Brainstorm" leads to
    // "Brainstorm", so at most one action is active.
    s.selectedKey = s.selectedKey == action.key ? QString() : action.key;
    s.signal = HomeQuickActionSignal::none;
    emitState(s);
}

// Signal and signalId are carried over unchanged. A signal not yet consumed therefore shows up
// again in this state under the same id, which lets a listener tell it from a new one.
void HomeQuickActionsCubit::toggleTools() {
    HomeQuickActionsState s = state();
    s.showAll = !s.showAll;
    emitState(s);
}

// Turns a suffix of the selected action into the prompt, closes the selection and asks for the
// next step through the signal. The prompt is stored in the loginRequired case too, so it is still
// in the state after the user has been sent to log in.
void HomeQuickActionsCubit::selectSuggestion(int index) {
    const auto action = state().selected();
    // Nothing is emitted without a selected action or for an index outside its list. For
    // "Brainstorm" the valid range is 0 to 2, so 3 is ignored there, though it is valid for
    // "Code".
    if (!action || index < 0 || index >= action->suffixes.size()) return;
    HomeQuickActionsState s = state();
    s.prompt = action->promptFor(index);
    s.selectedKey.clear();
    // Makes each pick distinguishable even when prompt and signal are the same as last time: the
    // same suggestion picked twice gives, say, ids 4 and 5.
    ++s.signalId;
    // The condition is read as a whole before the choice, and _signedIn() is called only for
    // blocked actions. A "Code" suggestion gives submit for everyone; an "Analyze data" suggestion
    // gives submit when signed in and loginRequired otherwise.
    s.signal = action->guestBlocked && !_signedIn() ? HomeQuickActionSignal::loginRequired
                                                    : HomeQuickActionSignal::submit;
    emitState(s);
}

// Takes a complete prompt, so unlike selectSuggestion() it needs no selected action and doesn't
// ask for the sign-in state. Any selection is dropped, and text that is empty after trimming is
// ignored without an emit.
void HomeQuickActionsCubit::selectSuggestedPrompt(const QString& text) {
    const QString t = text::trim(text);
    if (t.isEmpty()) return;
    HomeQuickActionsState s = state();
    // The trimmed form is what gets stored and submitted, so the prompt in the state can differ
    // from the argument by its outer spaces.
    s.prompt = t;
    s.selectedKey.clear();
    s.signal = HomeQuickActionSignal::submit;
    ++s.signalId;
    emitState(s);
}

// To be called once a signal has been acted on. The prompt stays, and so does signalId, so the
// next pick still gets a number of its own.
void HomeQuickActionsCubit::consumeSignal() {
    // Without a pending signal no state is emitted, so calling this twice, or from a listener
    // reacting to the state it emits, comes to rest at once.
    if (state().signal == HomeQuickActionSignal::none) return;
    HomeQuickActionsState s = state();
    s.signal = HomeQuickActionSignal::none;
    emitState(s);
}

// Changes only the flag. Prompt, selection and a pending signal are carried over, so switching in
// the middle of writing loses nothing.
void HomeQuickActionsCubit::toggleIncognito() {
    HomeQuickActionsState s = state();
    s.isIncognito = !s.isIncognito;
    emitState(s);
}

// Replaces everything at once, including incognito, the expanded list and any pending signal.
// signalId returns to its default as well, so ids can be compared only between two resets.
void HomeQuickActionsCubit::reset() {
    emitState(HomeQuickActionsState{});
}

}  // namespace tovik::home
