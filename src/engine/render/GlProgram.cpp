/*
 * Builds a GL program from vertex and fragment source and looks up its uniforms by name. The
 * constructor compiles both stages, links them and logs what fails instead of throwing. After a
 * failed link the program name is 0, and Uniform() then answers -1.
 */
#include "engine/render/GlProgram.h"

#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

const char* Prelude() {
  return epoxy_is_desktop_gl() ? "#version 330 core\n"
                               : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                 "precision highp sampler2DShadow;\n";
}

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one zeroed byte, so the text is a valid empty string even when the driver has no log.
  std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

GLuint Compile(const std::string& name, GLenum stage, const char* source, const std::string& defines) {
  const GLuint shader = glCreateShader(stage);
  // GLSL wants #version ahead of everything else, so the prelude leads; the defines come before
  // the source that tests them.
  const char* parts[] = {Prelude(), defines.c_str(), source};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Error("Shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::GlProgram(std::string name, const char* vertexSource, const char* fragmentSource,
                     const std::string& defines)
    : name_(std::move(name)) {
  const GLuint vs = Compile(name_, GL_VERTEX_SHADER, vertexSource, defines);
  // Compiled even if the vertex stage failed, so one run logs the errors of both.
  const GLuint fs = Compile(name_, GL_FRAGMENT_SHADER, fragmentSource, defines);
  if (vs && fs) {
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::Error("Shader '" + name_ + "' does not link: " + InfoLog(program_, true));
      glDeleteProgram(program_);
      program_ = 0;
    }
  }
  // A shader still attached to a program is only marked for deletion and goes away with that
  // program.
  if (vs)
    glDeleteShader(vs);
  if (fs)
    glDeleteShader(fs);
}

GlProgram::~GlProgram() {
  if (program_)
    glDeleteProgram(program_);
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end())
    return it->second;
  // GL ignores uniform writes to location -1, so callers may set a uniform the shader lacks.
  // Misses are cached too, sparing a repeated driver query.
  const GLint location = program_ ? glGetUniformLocation(program_, name) : -1;
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace engine
