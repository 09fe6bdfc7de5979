// The dialog's right column: the results header with the counts, the messages of the last
// replacement, the files the index could not search, and the grouped, windowed list of hits, laid
// out from the answer's counts while the maps' later hits arrive.
import { useMemo, useRef } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { AlertTriangle, CheckCircle2, X } from "lucide-react";
import { useRowWindow } from "../../foundation/controls";
import type { SearchFileProblem } from "../indexing/searchIndex";
import type { SearchResult } from "../results/searchResult";
import { LoadingState } from "./parts";
import { resultLayout, rowAt, type ResultRow } from "./resultGroups";
import { RESULT_ROW_HEIGHT, ResultRowView } from "./ResultRowView";
import { useArrivedHits } from "./useArrivedHits";
import type { SearchAnswer } from "./useSearchAnswer";

export interface ResultsAreaProps {
  title: ReactNode;
  /** The answer shown; none while the first one is awaited, or without an index. */
  answer: SearchAnswer | null;
  /** The scoped map's name, when the search is limited to one map. */
  scopeName: string | null;
  loading: boolean;
  headerAction?: ReactNode;
  message: string | null;
  onDismissMessage: () => void;
  errors: readonly string[];
  onDismissErrors: () => void;
  problems: readonly SearchFileProblem[];
  onNavigate: (result: SearchResult) => void;
  replaceButton?: (result: SearchResult) => ReactNode;
}

function CountText({
  results,
  scopeName,
  maps,
  commonEvents,
}: {
  results: number;
  scopeName: string | null;
  maps: number;
  commonEvents: number;
}) {
  const { t } = useTranslation();
  if (scopeName === null) return <>{t("globalSearch.resultsCountDetail", { count: results, maps, commonEvents })}</>;
  return (
    <>
      <span className="rounded-full bg-amber-500/15 px-2 py-0.5 font-semibold text-amber-700 dark:text-amber-300">
        {t("globalSearch.scopedToMap", { name: scopeName })}
      </span>
      <span>{t("globalSearch.resultsCount", { count: results })}</span>
    </>
  );
}

function Notice({
  tone,
  testId,
  onDismiss,
  children,
}: {
  tone: "success" | "error";
  testId: string;
  onDismiss?: () => void;
  children: ReactNode;
}) {
  const { t } = useTranslation();
  const look =
    tone === "success"
      ? "border-emerald-500/30 bg-emerald-500/10 text-emerald-700 dark:text-emerald-300"
      : "border-rose-500/30 bg-rose-500/10 text-rose-700 dark:text-rose-300";
  return (
    <div data-testid={testId} className={`mx-3 mt-2 flex gap-2 rounded-md border px-3 py-2 text-xs ${look}`}>
      {tone === "success" ? (
        <CheckCircle2 size={14} className="mt-0.5 shrink-0" />
      ) : (
        <AlertTriangle size={14} className="mt-0.5 shrink-0" />
      )}
      <div className="max-h-32 min-w-0 flex-1 overflow-y-auto">{children}</div>
      {onDismiss && (
        <button
          type="button"
          aria-label={t("globalSearch.dismiss")}
          title={t("globalSearch.dismiss")}
          onClick={onDismiss}
          className="self-start rounded p-0.5 hover:bg-slate-500/10"
        >
          <X size={12} />
        </button>
      )}
    </div>
  );
}

function ProblemsNotice({ problems }: { problems: readonly SearchFileProblem[] }) {
  const { t } = useTranslation();
  return (
    <Notice tone="error" testId="search-problems">
      <div className="font-semibold">{t("globalSearch.problemsTitle", { count: problems.length })}</div>
      <ul>
        {problems.map((problem, i) => (
          <li key={`${problem.fileName}_${i}`} title={problem.error}>
            {problem.fileName}: {t(`globalSearch.problem_${problem.kind}`)}
          </li>
        ))}
      </ul>
    </Notice>
  );
}

export function ResultsArea(props: ResultsAreaProps) {
  const { t } = useTranslation();
  const { answer, loading } = props;
  const layout = useMemo(() => answer && resultLayout(answer.hits, answer.source.maps), [answer]);
  const rowCount = layout?.rowCount ?? 0;
  const list = useRef<HTMLDivElement>(null);
  const rowWindow = useRowWindow(rowCount, -1, list, RESULT_ROW_HEIGHT);
  const arrived = useArrivedHits(answer, layout, rowWindow.start, rowWindow.end);
  const rows: ResultRow[] = [];
  if (layout && arrived) for (let at = rowWindow.start; at < rowWindow.end; at++) rows.push(rowAt(layout, at, arrived));

  return (
    <section className="flex min-h-0 min-w-0 flex-1 flex-col">
      <header className="flex flex-wrap items-center gap-2 border-b border-slate-200 px-3 py-2 dark:border-white/10">
        <h3
          data-testid="results-title"
          className="min-w-0 flex-1 truncate text-sm font-bold text-slate-800 dark:text-slate-100"
        >
          {props.title}
        </h3>
        {!loading && (
          <div data-testid="results-count" className="flex items-center gap-2 text-[11px] text-slate-500">
            <CountText
              results={layout?.count ?? 0}
              scopeName={props.scopeName}
              maps={layout?.mapGroups ?? 0}
              commonEvents={layout?.commonEventGroups ?? 0}
            />
          </div>
        )}
        {!loading && props.headerAction}
      </header>
      {props.message && (
        <Notice tone="success" testId="replace-success" onDismiss={props.onDismissMessage}>
          {props.message}
        </Notice>
      )}
      {props.errors.length > 0 && (
        <Notice tone="error" testId="replace-errors" onDismiss={props.onDismissErrors}>
          <div className="font-semibold">{t("globalSearch.replaceErrorsTitle", { count: props.errors.length })}</div>
          <ul>
            {props.errors.map((error, i) => (
              <li key={i}>{error}</li>
            ))}
          </ul>
        </Notice>
      )}
      {props.problems.length > 0 && <ProblemsNotice problems={props.problems} />}
      {loading ? (
        <LoadingState />
      ) : rowCount === 0 ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-1 p-6 text-center text-xs text-slate-500">
          <div className="font-semibold">{t("globalSearch.noResultsFound")}</div>
          <div>{t("globalSearch.selectItemPrompt")}</div>
        </div>
      ) : (
        <div
          ref={list}
          onScroll={rowWindow.onScroll}
          data-testid="search-results"
          className="min-h-0 flex-1 overflow-y-auto"
        >
          <div style={{ height: rowWindow.padTop }} />
          {rows.map((row) => (
            <div key={rowKey(row)} style={{ height: RESULT_ROW_HEIGHT }}>
              <ResultRowView row={row} onNavigate={props.onNavigate} replaceButton={props.replaceButton} />
            </div>
          ))}
          <div style={{ height: rowWindow.padBottom }} />
        </div>
      )}
    </section>
  );
}

function rowKey(row: ResultRow): string {
  if (row.kind === "section") return `section_${row.section}`;
  if (row.kind === "group") return `group_${row.group.key}`;
  return `result_${row.group.key}_${row.at}`;
}
