#include "features/gpt_music/presentation/forms/music_form_host.h"

#include "features/gpt_music/presentation/forms/music_form_section.h"
#include "features/gpt_music/presentation/gpt_music_state.h"
#include "ui_kit/src/widgets/box_layouts.h"

#include <QBoxLayout>

namespace tovik::gpt_music {

MusicFormHost::MusicFormHost(std::shared_ptr<GptMusicCubit> cubit) : _cubit(std::move(cubit)) {
    _layout = ui::vbox(this);
}

void MusicFormHost::apply(const GptMusicState& s) {
    if (!_form || _tool != s.selectedTool) {
        ui::clearLayout(_layout);
        _tool = s.selectedTool;
        _form = makeMusicFormSection(_cubit, s.selectedTool);
        _layout->addWidget(_form);
    }
    _form->apply(s);
}

}  // namespace tovik::gpt_music
