#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace engine {

// A linked GL program from one vertex and one fragment source. The sources have no #version
// line: it is added here, "330 core" on desktop GL or "300 es" with precisions on GLES, so one
// source serves both (it must stay within what GLSL ES 3.00 accepts); `defines` ("#define ...\n"
// lines) follow it in both stages. Needs a current context.
class GlProgram {
 public:
  GlProgram(std::string name, const char* vertexSource, const char* fragmentSource,
            const std::string& defines = {});
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool Ok() const { return program_ != 0; }
  GLuint Id() const { return program_; }
  const std::string& Name() const { return name_; }
  // -1 for a uniform the program does not use (GL ignores sets to -1).
  GLint Uniform(const char* name);

 private:
  std::string name_;
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace engine
