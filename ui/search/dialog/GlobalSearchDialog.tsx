// The project-wide search: five tabs (switches, variables, event commands, events, assets), a
// scope of the whole project or one map, grouped results that lead to their event, and the
// replacement of commands and asset names. It stays mounted while closed, so everything typed
// and chosen survives until another project is opened.
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { X } from "lucide-react";
import { Modal, useKeptWhileSame } from "../../foundation/controls";
import type { EngineType } from "../../foundation/model";
import type { SearchFileProblem } from "../indexing/searchIndex";
import type { SearchMapEntry } from "../indexing/searchSource";
import type { SearchResult } from "../results/searchResult";
import { AssetsPanel } from "./AssetsPanel";
import { CommandsPanel } from "./CommandsPanel";
import {
  SEARCH_TABS,
  forNewProject,
  initialDialogState,
  searchInputs,
  withEscape,
  withFilter,
  type DialogState,
  type SearchTab,
  type UpdateState,
} from "./dialogState";
import { EventsPanel } from "./EventsPanel";
import { IdListPanel } from "./IdListPanel";
import { ResultsArea } from "./ResultsArea";
import { resultsTitle } from "./resultsTitle";
import { ScopeControl, mapName } from "./ScopeControl";
import { useDialogRules, useIdLists } from "./useDialogRules";
import { useReplaceActions } from "./useReplaceActions";
import { useReplacement } from "./useReplacement";
import { useScopeNames } from "./useScopeNames";
import { useSearchAnswer } from "./useSearchAnswer";
import { useSearchSource } from "./useSearchSource";
import type { GlobalSearchFilter } from "./searchFilter";

export interface GlobalSearchDialogProps {
  isOpen: boolean;
  onClose: () => void;
  projectPath: string;
  mapFiles: readonly string[];
  engineType: EngineType;
  initialFilter: GlobalSearchFilter | null;
  onNavigate: (result: SearchResult) => void;
  /** Saves the open editor before a replacement; false stops it. */
  onSaveBeforeReplace?: () => Promise<boolean>;
  /** Called after a replacement changed files on disk. */
  onFilesReplaced?: () => Promise<void> | void;
}

const FOCUS_DELAY_MS = 50;
const NO_MAPS: readonly SearchMapEntry[] = [];
const NO_PROBLEMS: readonly SearchFileProblem[] = [];

const TAB_LABELS: Record<SearchTab, string> = {
  switches: "globalSearch.tabSwitches",
  variables: "globalSearch.tabVariables",
  commands: "globalSearch.tabCommands",
  events: "globalSearch.tabEvents",
  assets: "globalSearch.tabAssets",
};

export function GlobalSearchDialog(props: GlobalSearchDialogProps) {
  const { isOpen, onClose, projectPath, mapFiles, engineType, initialFilter, onNavigate } = props;
  const { t } = useTranslation();
  const [state, setState] = useState<DialogState>(initialDialogState);
  const update: UpdateState = useCallback(
    (change) => setState((s) => (typeof change === "function" ? change(s) : { ...s, ...change })),
    [],
  );
  const latest = useRef(state);
  latest.current = state;

  // While the index loads nothing found in an earlier one is shown: the loading state only.
  const { source, loading, reload } = useSearchSource(isOpen, projectPath, mapFiles, engineType);
  const replacement = useReplacement({
    onSaveBeforeReplace: props.onSaveBeforeReplace,
    onFilesReplaced: props.onFilesReplaced,
    reloadIndex: reload,
  });

  const shownProject = useRef(projectPath);
  const { reset } = replacement;
  useEffect(() => {
    if (shownProject.current === projectPath) return;
    shownProject.current = projectPath;
    setState(forNewProject);
    reset();
  }, [projectPath, reset]);
  useEffect(() => setState((s) => withFilter(s, initialFilter)), [initialFilter]);

  const searchField = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (!isOpen || !projectPath) return;
    const timer = setTimeout(() => searchField.current?.focus(), FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [isOpen, projectPath, mapFiles]);

  const lists = useIdLists(state, source);
  useDialogRules(state, update, lists, engineType);

  // Only what the shown tab reads reruns the search.
  const searched = useKeptWhileSame(state, searchInputs(state));
  const answer = useSearchAnswer(source, searched);
  const count = answer?.hits.count ?? 0;
  const { graphics, knownAssets } = useScopeNames(source, state.tab, state.scope);
  const maps = source?.maps ?? NO_MAPS;
  const actions = useReplaceActions({
    state,
    projectPath,
    engineType,
    source,
    count,
    run: replacement.run,
    replacing: replacement.replacing,
  });

  const closeByEscape = () => {
    const next = withEscape(latest.current);
    if (next) setState(next);
    else onClose();
  };

  return (
    <Modal
      isOpen={isOpen}
      onClose={closeByEscape}
      keepMounted
      className="h-[85vh] max-w-[64rem]"
      ariaLabel={t("globalSearch.title")}
    >
      <div data-testid={isOpen ? "search-dialog" : undefined} className="flex min-h-0 flex-1 flex-col">
        <header className="flex flex-wrap items-center gap-3 border-b border-slate-200 px-4 py-3 dark:border-white/10">
          <h2 className="text-sm font-bold text-slate-800 dark:text-slate-100">{t("globalSearch.title")}</h2>
          <div role="tablist" className="flex flex-wrap gap-1">
            {SEARCH_TABS.map((tab) => (
              <button
                key={tab}
                type="button"
                role="tab"
                aria-selected={state.tab === tab}
                data-testid={`search-tab-${tab}`}
                onClick={() => update({ tab })}
                className={`rounded-full px-3 py-1 text-xs font-semibold ${state.tab === tab ? "bg-amber-500/15 text-amber-700 dark:text-amber-300" : "text-slate-500 hover:bg-slate-500/10"}`}
              >
                {t(TAB_LABELS[tab])}
              </button>
            ))}
          </div>
          <div className="ml-auto flex items-center gap-2">
            <ScopeControl state={state} update={update} maps={maps} />
            <button
              type="button"
              aria-label={t("globalSearch.close")}
              title={t("globalSearch.close")}
              onClick={onClose}
              className="rounded p-1 text-slate-500 hover:bg-slate-500/10"
            >
              <X size={16} />
            </button>
          </div>
        </header>
        <div className="flex min-h-0 flex-1">
          <aside className="flex w-[22rem] shrink-0 flex-col overflow-y-auto border-r border-slate-200 p-3 dark:border-white/10">
            {(state.tab === "switches" || state.tab === "variables") && (
              <IdListPanel
                ref={searchField}
                kind={state.tab}
                query={state.tab === "switches" ? state.switchQuery : state.variableQuery}
                rows={lists && (state.tab === "switches" ? lists.switches : lists.variables)}
                loading={loading}
                selected={state.tab === "switches" ? state.selectedSwitch : state.selectedVariable}
                onQueryChange={(query) =>
                  update(state.tab === "switches" ? { switchQuery: query } : { variableQuery: query })
                }
                onSelect={(id) => update(state.tab === "switches" ? { selectedSwitch: id } : { selectedVariable: id })}
              />
            )}
            {state.tab === "commands" && (
              <CommandsPanel
                state={state}
                update={update}
                engineType={engineType}
                resultCount={count}
                replacing={replacement.replacing}
                onReplaceAll={actions.replaceAllCommands}
              />
            )}
            {state.tab === "events" && <EventsPanel state={state} update={update} graphics={graphics} />}
            {state.tab === "assets" && <AssetsPanel state={state} update={update} knownAssets={knownAssets} />}
          </aside>
          <ResultsArea
            title={resultsTitle(t, state, source, engineType)}
            answer={answer}
            scopeName={state.scope === "all" ? null : mapName(maps, state.scope)}
            // Until its first answer comes, a source is still loading to the user.
            loading={loading || (source !== null && answer === null)}
            headerAction={actions.headerAction}
            message={replacement.message}
            onDismissMessage={replacement.dismissMessage}
            errors={replacement.errors}
            onDismissErrors={replacement.dismissErrors}
            problems={source?.problems ?? NO_PROBLEMS}
            onNavigate={onNavigate}
            replaceButton={actions.replaceButton}
          />
        </div>
      </div>
    </Modal>
  );
}
