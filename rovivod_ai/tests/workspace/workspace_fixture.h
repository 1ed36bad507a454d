// The workspace views against the stand-in: the agent service's routes on loopback, the real
// repository and use cases over it.
#pragma once

#include "platform/locator/service_locator.h"
#include "rovivod_ai/src/domain/usecases/rovivod_ai_use_cases.h"
#include "rovivod_ai/src/presentation/cubit/schedule_agent_details_cubit.h"
#include "rovivod_ai/tests/client_test_support.h"
#include "ui_kit/src/widgets/modal_route.h"

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

namespace tovik::rovivod_ai::testsupport {

// The schedule use cases and the agent-details cubit that the workspace view reads from the
// locator, over the fixture's repository as the module's registration gives them. The repository is
// read when a service is first asked for, so a fixture may register them before its SetUp makes it.
inline void registerScheduleServices(const AgentServiceFixture& over) {
    ServiceLocator& l = locator();
    l.registerLazySingleton<GetScheduledTasksUseCase>(
        [&over] { return std::make_shared<GetScheduledTasksUseCase>(over.repository); });
    l.registerLazySingleton<UpdateScheduledTaskUseCase>(
        [&over] { return std::make_shared<UpdateScheduledTaskUseCase>(over.repository); });
    l.registerLazySingleton<CreateScheduledTaskUseCase>(
        [&over] { return std::make_shared<CreateScheduledTaskUseCase>(over.repository); });
    l.registerLazySingleton<EditScheduledTaskUseCase>(
        [&over] { return std::make_shared<EditScheduledTaskUseCase>(over.repository); });
    l.registerFactory<ScheduleAgentDetailsCubit>([&over] {
        return std::make_shared<ScheduleAgentDetailsCubit>(
            std::make_shared<GetScheduleAgentDetailsUseCase>(over.repository));
    });
}

inline void unregisterScheduleServices() {
    ServiceLocator& l = locator();
    l.unregister<GetScheduledTasksUseCase>();
    l.unregister<UpdateScheduledTaskUseCase>();
    l.unregister<CreateScheduledTaskUseCase>();
    l.unregister<EditScheduledTaskUseCase>();
    l.unregister<ScheduleAgentDetailsCubit>();
}

struct WorkspaceFixture : AgentServiceFixture {
    std::shared_ptr<GetScheduledTasksUseCase> listTasks;
    std::shared_ptr<CreateScheduledTaskUseCase> createTask;
    std::shared_ptr<EditScheduledTaskUseCase> editTask;
    std::shared_ptr<UpdateScheduledTaskUseCase> updateTask;
    std::shared_ptr<GetScheduleAgentDetailsUseCase> agentDetails;
    std::unique_ptr<QWidget> window;

    void SetUp() override {
        AgentServiceFixture::SetUp();
        listTasks = std::make_shared<GetScheduledTasksUseCase>(repository);
        createTask = std::make_shared<CreateScheduledTaskUseCase>(repository);
        editTask = std::make_shared<EditScheduledTaskUseCase>(repository);
        updateTask = std::make_shared<UpdateScheduledTaskUseCase>(repository);
        agentDetails = std::make_shared<GetScheduleAgentDetailsUseCase>(repository);
        window = std::make_unique<QWidget>();
        window->resize(1100, 800);
        window->show();
    }
    void TearDown() override {
        window.reset();
        tovik::test::settle();
        AgentServiceFixture::TearDown();
    }
    // The top modal route of the window, or null.
    ui::ModalRoute* topRoute() const {
        const QList<ui::ModalRoute*> routes = ui::ModalRoute::routesOf(window.get());
        return routes.isEmpty() ? nullptr : routes.last();
    }
    template <typename T>
    static T* find(QWidget* in, const char* name) {
        return in ? in->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    static void click(QAbstractButton* b) {
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
};

}  // namespace tovik::rovivod_ai::testsupport
