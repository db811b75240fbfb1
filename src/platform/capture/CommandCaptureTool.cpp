#include "platform/capture/CommandCaptureTool.h"

#include "platform/process/ToolProcess.h"

namespace tavelo::platform {

CommandCaptureTool::CommandCaptureTool(QString name, QString program, ArgumentBuilder arguments)
    : name_(std::move(name)), program_(std::move(program)), arguments_(std::move(arguments)) {}

void CommandCaptureTool::capture(Region region, const QString& outputPath) {
    // The exit status says nothing reliable across tools (some exit 0 on Escape); the file does.
    ToolProcess::run(program_, arguments_(region, outputPath));
}

}  // namespace tavelo::platform
