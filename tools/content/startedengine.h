// The engine of a fresh installation: set up through its interface with the
// same calls, in the same order, as the program's start-up makes them from a
// shipped tree (settings, trivial words, names, part-of-speech list, the
// relevance values and scoring switches, then the personality's word
// weights, related words and memory), and typed lines answered the way the
// program's turn asks the engine (end punctuation completed, the line's
// hard-match words handed over first).
#pragma once

#include <string>
#include <vector>

struct IZUQAiEngine;

namespace vexa::content {

class StartedEngine {
 public:
  // `tree` is the shipped tree's folder. Reads what start-up reads; a file
  // that is missing leaves its part out, as start-up does, and is listed in
  // Missing().
  explicit StartedEngine(const std::string& tree);
  ~StartedEngine();
  StartedEngine(const StartedEngine&) = delete;
  StartedEngine& operator=(const StartedEngine&) = delete;

  // One typed line (without its line end) and the engine's reply.
  std::string Say(const std::string& line);
  // The engine's reply to a statement delivered as it stands, without new
  // hard-match words and without learning it: the second sentence of the
  // two-sentence reply mode answers the first this way.
  std::string Answer(const std::string& statement);
  // The engine's ideas 1 to 10 in code-page text, for the program's
  // vexa::conversation::PassedOver: while one lives, Say and Answer pass
  // over the statements that hold its mark, as the program's turn does.
  class Ideas {
   public:
    explicit Ideas(IZUQAiEngine* engine) : engine_(engine) {}
    std::string Text(int idea) const;
    void SetText(int idea, const std::string& text) const;
    double Value(int idea) const;
    void SetValue(int idea, double value) const;

   private:
    IZUQAiEngine* engine_;
  };
  Ideas EngineIdeas() const { return Ideas(engine_); }
  // The engine's "switch you and me" service.
  std::string SwitchYouMe(const std::string& text);
  // The answer of the first shipped I-say/you-say entry with a trigger in
  // the line as whole words (letter case ignored), as the program's turn looks them up
  // before the engine while the pairs are switched on; "" with none. Of an
  // entry's answers the turn-th one (counting from 0, round) stands for the
  // program's draw.
  std::string ISayReply(const std::string& line, int turn) const;

  const std::vector<std::string>& Missing() const { return missing_; }
  // The shipped memory's statements, without use counters.
  const std::vector<std::string>& Statements() const { return statements_; }
  // The reply is one of the shipped statements (its words, whatever the
  // finishing did to capitals and end marks).
  bool FromMemory(const std::string& reply) const;

 private:
  std::string Read(const std::string& name);
  std::string Deliver(const std::string& message);
  void HandHardMatchWords(const std::string& message);
  void ReadISayPairs(const std::string& pairs);

  std::string tree_;
  struct ISayEntry {
    std::vector<std::string> triggers;  // lower case
    std::vector<std::string> answers;
  };
  std::vector<ISayEntry> isay_;  // empty while the pairs are switched off
  std::string trivial_;          // the three trivial lists one after another, lower case, each line ended by CR LF
  IZUQAiEngine* engine_ = nullptr;
  bool learning_ = false;
  std::vector<std::string> missing_;
  std::vector<std::string> statements_;
  std::vector<std::vector<std::string>> statementWords_;
};

}  // namespace vexa::content
