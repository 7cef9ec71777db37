/*
 * Builds the two batch-query dialogs and the step marks they show. The run dialog starts the
 * worker on first show and polls the shared job block every 200 ms for step, progress and
 * completion. It then turns the Stop button into Close with the result lines. Close matches come
 * from the worker through a hand-over that posts Choose to the dialog's event loop. The stop
 * question holds the worker's gate while it is open, and the hand-over and the question are kept
 * from running at the same time.
 */
#include "player/dialogs/cddb/batch_query_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "player/dialogs/cddb/match_choice_dialog.h"
#include "player/ui/progress_dialog.h"
#include "player/ui/qt_text.h"

namespace kv::dialogs {

namespace {

constexpr const char* kBatchTitle = "Batch Query CDDB";

// Takes the font by value and returns the changed copy; `bold` false resets the weight, which
// ShowMarks uses to unbold steps no longer running.
QFont Bold(QFont font, bool bold = true) {
  font.setBold(bold);
  return font;
}

}  // namespace

CBatchIntroDialog::CBatchIntroDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("batchIntro"));
  setWindowTitle(QString::fromLatin1(kBatchTitle));
  setModal(true);
  auto* heading = new QLabel(QString::fromLatin1(kBatchTitle), this);
  heading->setFont(Bold(heading->font()));
  auto* text = new QLabel(
      QStringLiteral("KV-CDPlayer will look up on the CDDB server every disc of your local database that has no "
                     "titles yet (a \u201Cblank\u201D disc, such as a disc inserted while you were not connected "
                     "to Internet), and store the titles it finds.\n\nPlease connect to Internet, then press "
                     "\u201CQuery Now >>\u201D. You may go on listening to your disc meanwhile."),
      this);
  text->setObjectName(QStringLiteral("introduction"));
  text->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  queryNow_ = buttons->addButton(QStringLiteral("&Query Now >>"), QDialogButtonBox::AcceptRole);
  queryNow_->setObjectName(QStringLiteral("queryNow"));
  queryNow_->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addWidget(text);
  layout->addStretch(1);
  layout->addWidget(buttons);
  // The wrapped text needs the height of its lines at the window's width.
  const int width = 440;
  // heightForWidth gives -1 when the layout has no height-for-width; the size hint's height is
  // used then.
  setMinimumSize(width, heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
  resize(minimumSize());
}

// Example with step 1: running gives Check, Arrow, None; finished and failed gives the same;
// finished without failure gives Check, Check, None. A step of 3 or more checks all three steps,
// and a negative step marks none.
std::vector<StageMark> BatchStepMarks(int step, bool finished, bool failed) {
  std::vector<StageMark> marks(kBatchStepCount, StageMark::None);
  for (int i = 0; i < kBatchStepCount; ++i) {
    if (i < step)
      marks[static_cast<std::size_t>(i)] = StageMark::Check;
    else if (i == step)
      marks[static_cast<std::size_t>(i)] = finished && !failed ? StageMark::Check : StageMark::Arrow;
  }
  return marks;
}

CBatchQueryDialog::CBatchQueryDialog(BatchJob& job, cddb::BatchQuery work, platform::Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent),
      job_(job),
      work_(std::move(work)),
      prompter_(prompter),
      // Posted to the dialog: the choice runs from its event loop, not inside the worker's call.
      handOver_([this] { QMetaObject::invokeMethod(this, &CBatchQueryDialog::Choose, Qt::QueuedConnection); },
                &job.block.cancel),
      marks_(kBatchStepCount, StageMark::None) {
  // Whatever chooser the caller set in `work` is replaced, so this run's close matches always
  // reach Choose through the hand-over.
  work_.chooser = &handOver_;
  setObjectName(QStringLiteral("batchQuery"));
  setWindowTitle(QString::fromLatin1(kBatchTitle));
  setModal(true);

  // The marks are one text line high and drawn at the screen's pixel ratio, so they stay sharp on
  // scaled displays.
  const int pictureSize = fontMetrics().height();
  arrow_ = StageMarkPixmap(StageMark::Arrow, pictureSize, devicePixelRatioF());
  check_ = StageMarkPixmap(StageMark::Check, pictureSize, devicePixelRatioF());
  auto* steps = new QGridLayout;
  steps->setHorizontalSpacing(8);
  // Each step is one grid row, with the icon in column 0 and the text in column 1, which takes any
  // extra width.
  for (int i = 0; i < kBatchStepCount; ++i) {
    stepIcons_[i] = new QLabel(this);
    stepIcons_[i]->setFixedSize(pictureSize, pictureSize);
    stepTexts_[i] = new QLabel(QString::fromLatin1(kBatchStepTexts[i]), this);
    stepTexts_[i]->setObjectName(QStringLiteral("step%1").arg(i));
    steps->addWidget(stepIcons_[i], i, 0);
    steps->addWidget(stepTexts_[i], i, 1);
  }
  steps->setColumnStretch(1, 1);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  // Two result labels: the first, made bold below, takes the headline, and the second takes every
  // other line.
  for (int i = 0; i < 2; ++i) {
    resultLines_[i] = new QLabel(this);
    resultLines_[i]->setObjectName(QStringLiteral("result%1").arg(i + 1));
    resultLines_[i]->setWordWrap(true);
    resultLines_[i]->setTextFormat(Qt::PlainText);  // a server's line is shown as it came
  }
  resultLines_[0]->setFont(Bold(resultLines_[0]->font()));
  button_ = new QPushButton(QStringLiteral("Stop"), this);
  button_->setObjectName(QStringLiteral("stop"));
  button_->setAutoDefault(false);  // Enter stops nothing; once the run has ended it closes
  connect(button_, &QPushButton::clicked, this, &CBatchQueryDialog::PressButton);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(steps);
  layout->addSpacing(6);
  layout->addWidget(bar_);
  layout->addWidget(resultLines_[0]);
  layout->addWidget(resultLines_[1]);
  layout->addWidget(button_, 0, Qt::AlignRight);
  // Room for the longest result lines, so the window does not grow when they come.
  resultLines_[0]->setMinimumHeight(fontMetrics().height());
  resultLines_[1]->setMinimumHeight(2 * fontMetrics().height());
  resize(460, sizeHint().height());

  // The timer is not started here; showEvent starts it together with the worker.
  timer_ = new QTimer(this);
  timer_->setInterval(200);
  connect(timer_, &QTimer::timeout, this, &CBatchQueryDialog::Poll);
  // Every mark starts as None, so no arrow shows before the worker reports a step.
  ShowMarks(marks_);
}

CBatchQueryDialog::~CBatchQueryDialog() {
  if (!job_.block.done.load()) job_.block.cancel = true;  // also ends a wait for the choice
  // The destructor body runs before the members go, so the worker, which uses work_, handOver_ and
  // job_ through this dialog, is joined while they still exist.
  thread_.Join();
}

int CBatchQueryDialog::Run() {
  exec();
  // The result is read only after EndDialogWorker has been called for the closed dialog.
  ui::EndDialogWorker(job_.block, thread_);
  return job_.block.result.load();
}

void CBatchQueryDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // showEvent can come again if the dialog is shown anew; started_ keeps the worker to a single
  // start.
  if (started_) return;
  started_ = true;
  ui::StartDialogWorker(job_.block, thread_,
                        [this](platform::WorkerBlock& block) { cddb::RunBatchQuery(block, work_, job_.counters); });
  timer_->start();
}

void CBatchQueryDialog::Poll() {
  // Poll is public and may be called after the end; once Finish has shown the result it does
  // nothing.
  if (finished_) return;
  // `done` first: what is read after it is the worker's final word.
  const bool done = job_.block.done.load();
  // The worker's progress is clamped to the bar's range, so 140 shows as 100 and -5 as 0.
  bar_->setValue(static_cast<int>(std::clamp(job_.block.progress.load(), 0LL, 100LL)));
  if (done) {
    Finish();
    return;
  }
  ShowMarks(BatchStepMarks(job_.counters.step.load(), false, false));
  // A choice announced while a question was open is taken up now.
  if (handOver_.Pending() && !choosing_ && !asking_) Choose();
}

void CBatchQueryDialog::Finish() {
  timer_->stop();
  // After a confirmed Stop, no result is shown: accept ends exec and Run returns whatever result
  // the worker left.
  if (stopping_) {
    accept();
    return;
  }
  finished_ = true;
  const int result = job_.block.result.load();
  // A failed run keeps the arrow on the step it reached: an error at step 1 shows Check, Arrow,
  // None.
  ShowMarks(BatchStepMarks(job_.counters.step.load(), true, result != cddb::kBatchSuccess));
  if (result == cddb::kBatchSuccess) bar_->setValue(100);  // also when there was no disc to process
  // With lines {headline, a, b}, the first label shows the headline and the second shows "a" and
  // "b" on two lines; no lines leaves both labels empty.
  const std::vector<std::string> lines = cddb::BatchResultLines(result, job_.counters);
  // The first line alone, the others (the cause and what the server said, or the counts) under it.
  QStringList under;
  for (std::size_t i = 1; i < lines.size(); ++i) under << ui::FromAnsi(lines[i]);
  resultLines_[0]->setText(lines.empty() ? QString() : ui::FromAnsi(lines[0]));
  resultLines_[1]->setText(under.join(QLatin1Char('\n')));
  // The button now closes the dialog; it becomes the default so Enter closes it, and its object
  // name changes with its role.
  button_->setText(QStringLiteral("Close"));
  button_->setObjectName(QStringLiteral("close"));
  button_->setEnabled(true);
  button_->setAutoDefault(true);
  button_->setDefault(true);
  button_->setFocus();
}

void CBatchQueryDialog::ShowMarks(const std::vector<StageMark>& marks) {
  // The marks are stored so that Marks() reports exactly what is on screen.
  marks_ = marks;
  for (int i = 0; i < kBatchStepCount; ++i) {
    const StageMark mark = marks_[static_cast<std::size_t>(i)];
    if (mark == StageMark::Arrow)
      stepIcons_[i]->setPixmap(arrow_);
    else if (mark == StageMark::Check)
      stepIcons_[i]->setPixmap(check_);
    else
      stepIcons_[i]->clear();
    // Only the running step is bold; the others are reset from the dialog's own font.
    stepTexts_[i]->setFont(Bold(font(), mark == StageMark::Arrow));
  }
}

void CBatchQueryDialog::PressButton() {
  if (finished_) {
    accept();
    return;
  }
  // Ignored while the question is already open, for example when Escape reaches reject, and after
  // Stop was confirmed.
  if (stopping_ || asking_) return;
  QApplication::beep();
  // The worker waits at its gate while the user thinks (a running exchange goes on to its end).
  asking_ = true;
  job_.block.gate.Hold();
  // Cancel is set only on Yes and only if the worker has not ended meanwhile, so a run that
  // finished during the question keeps its own result.
  if (prompter_.Ask(0, cddb::kBatchStopQuestion) && !job_.block.done.load()) job_.block.cancel = true;
  job_.block.gate.Release();
  asking_ = false;
  // No: the run goes on. A run that ended while the question was open shows how it ended.
  if (!job_.block.cancel.load()) return;
  stopping_ = true;
  button_->setEnabled(false);
  // If the worker has already ended, Finish closes the dialog now because stopping_ is set;
  // otherwise the next Poll sees `done` and does it.
  if (job_.block.done.load()) Finish();
}

void CBatchQueryDialog::Choose() {
  // One choice at a time, and none while the stop question is open; Poll takes up a pending choice
  // once both are clear.
  if (choosing_ || asking_ || !handOver_.Pending()) return;
  choosing_ = true;
  CMatchChoiceDialog dialog(handOver_.Lines(), this);
  // The worker receives the chosen answer line, or an empty text after Cancel.
  handOver_.Answer(dialog.Run());
  choosing_ = false;
}

// While the run goes on, Escape and the close box ask the stop question instead of closing.
void CBatchQueryDialog::reject() {
  if (finished_)
    QDialog::reject();
  else
    PressButton();
}

int CBatchQueryDialog::ShownProgress() const { return bar_->value(); }

// Joins the non-empty result labels with newlines; before the end this is an empty text.
QString CBatchQueryDialog::ResultText() const {
  QStringList lines;
  for (const QLabel* line : resultLines_)
    if (!line->text().isEmpty()) lines << line->text();
  return lines.join(QLatin1Char('\n'));
}

}  // namespace kv::dialogs
